// The one connection to app.db behind a lock. A command that ends abnormally (an exception) while
// holding the lock poisons it, and every later record command is refused.
#pragma once

#include <utility>

#include "varek/framework/result.h"
#include "varek/host/poisoning_mutex.h"

struct sqlite3;

namespace varek::host {

class DbState {
public:
  // Takes ownership of an open connection; closes it on destruction.
  explicit DbState(sqlite3* connection) : connection_(connection) {}
  ~DbState();
  DbState(const DbState&) = delete;
  DbState& operator=(const DbState&) = delete;

  class Guard {
  public:
    Guard(sqlite3* connection, PoisoningMutex::Hold hold) : connection_(connection), hold_(std::move(hold)) {}
    sqlite3* connection() const { return connection_; }

  private:
    sqlite3* connection_;
    PoisoningMutex::Hold hold_;
  };

  // The locked connection, or kPoisonedLock.
  Result<Guard> lock() {
    auto hold = mutex_.lock();
    if (!hold) return hold.error();
    return Guard(connection_, std::move(*hold));
  }

private:
  PoisoningMutex mutex_;
  sqlite3* connection_;
};

}  // namespace varek::host
