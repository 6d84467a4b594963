// Closing the one connection to app.db at the end of the process.
#include "varek/host/db_state.h"

#include <sqlite3.h>

namespace varek::host {

DbState::~DbState() { sqlite3_close_v2(connection_); }

}  // namespace varek::host
