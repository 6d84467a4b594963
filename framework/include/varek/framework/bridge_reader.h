// Reads the page's call message (JSON text) with a streaming handler: byte arrays among the
// arguments go straight into bytes, never into a JSON tree.
#pragma once

#include <string_view>

#include "varek/framework/invocation.h"
#include "varek/framework/result.h"

namespace varek::framework {

// The message: {"cmd": NAME, "args": {...}, "bytesResult": bool}.
Result<Invocation> read_call_message(std::string_view text);

}  // namespace varek::framework
