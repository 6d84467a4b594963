// The one connection to app.db behind a lock. A command that ends abnormally (an exception) while
// holding the lock poisons it, and every later record command is refused.
#pragma once

#include <exception>
#include <mutex>
#include <utility>

#include "varek/framework/result.h"

struct sqlite3;

namespace varek::host {

inline constexpr const char* kPoisonedLock = "poisoned lock: another task failed inside";

class DbState {
public:
  // Takes ownership of an open connection; closes it on destruction.
  explicit DbState(sqlite3* connection) : connection_(connection) {}
  ~DbState();
  DbState(const DbState&) = delete;
  DbState& operator=(const DbState&) = delete;

  class Guard {
  public:
    explicit Guard(DbState& state)
        : state_(&state), lock_(state.mutex_), exceptions_(std::uncaught_exceptions()) {}
    Guard(Guard&& other) noexcept
        : state_(std::exchange(other.state_, nullptr)),
          lock_(std::move(other.lock_)),
          exceptions_(other.exceptions_) {}
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (state_ && std::uncaught_exceptions() > exceptions_) state_->poisoned_ = true;
    }
    sqlite3* connection() const { return state_->connection_; }

  private:
    DbState* state_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
  };

  // The locked connection, or kPoisonedLock.
  Result<Guard> lock() {
    Guard guard(*this);
    if (poisoned_) return make_error(kPoisonedLock);
    return guard;
  }

private:
  std::mutex mutex_;
  sqlite3* connection_;
  bool poisoned_ = false;
};

}  // namespace varek::host
