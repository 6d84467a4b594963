// The command layer: the twelve own commands by exact name, their arguments taken in order (the
// first failure ends the call), the body run and its result answered.
#pragma once

#include <memory>

#include "varek/framework/app_handle.h"
#include "varek/framework/invocation.h"

namespace varek::host {

// The names of the own commands, in the contract's order.
inline constexpr const char* kCommandNames[] = {
    "store_list", "store_get", "store_put", "store_delete", "file_put", "file_get",
    "file_delete", "export_file", "clipboard_image", "show_rtl_notification", "updater_configured",
    "open_orvel_website",
};

// True when the call is an own command (answered now or, for those that wait on another process,
// later); false when the name is not an own command.
bool handle_command(const framework::AppHandle& app, const framework::Invocation& call,
                    std::shared_ptr<framework::Responder> responder);

}  // namespace varek::host
