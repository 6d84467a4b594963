// The web-site command: the maker's address (a build setting) handed to the desktop's URL opener.
#include "varek/config/build_settings.h"
#include "varek/framework/url_opener.h"
#include "varek/host/commands.h"

namespace varek::host {

Result<void> open_orvel_website() { return framework::open_url(config::build_settings::maker_website); }

}  // namespace varek::host
