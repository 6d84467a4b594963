// Bodies of the commands whose implementations have not landed yet: each answers that it is not
// available.
#include "varek/host/commands.h"

namespace varek::host {
namespace {
Error unavailable(const char* name) {
  return make_error(std::string("The command ") + name + " is not available yet");
}
}  // namespace

Result<bool> show_rtl_notification(const framework::AppHandle&, const std::string&, const std::string&,
                                   const std::optional<std::string>&) {
  return unavailable("show_rtl_notification");
}
Result<void> open_orvel_website() { return unavailable("open_orvel_website"); }

}  // namespace varek::host
