// The script the framework injects at document start of every page: window.__VAREK__.
#pragma once

#include <string>

namespace varek::framework {

const std::string& bootstrap_script();
// The path on the page's own origin that takes calls with raw byte bodies.
inline constexpr const char* kIpcPath = "/__varek_ipc__";
// The path prefix under which the page fetches a file the user dropped, by its one-time token.
inline constexpr const char* kDropPath = "/__varek_drop__/";
// The event a window's page listens to when it wants to decide about close requests itself.
inline constexpr const char* kCloseRequestedEvent = "varek:close-requested";

}  // namespace varek::framework
