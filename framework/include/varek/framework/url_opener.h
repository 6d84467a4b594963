// Opening a web address in the user's browser through the desktop's URL handler.
#pragma once

#include <string>

#include "varek/framework/result.h"

namespace varek::framework {

// Starts "xdg-open" (looked up on PATH) with the address as its one argument, without a shell and
// without waiting for it; fails with the system's text when it cannot be started.
Result<void> open_url(const std::string& address);

}  // namespace varek::framework
