// A mutex that a holder poisons by leaving abnormally (an exception in flight as its hold ends):
// from then on every lock is refused, so no command works on state a failed one left half done.
#pragma once

#include <exception>
#include <mutex>
#include <utility>

#include "varek/framework/result.h"

namespace varek::host {

inline constexpr const char* kPoisonedLock = "poisoned lock: another task failed inside";

class PoisoningMutex {
public:
  class Hold {
  public:
    explicit Hold(PoisoningMutex& mutex)
        : mutex_(&mutex), lock_(mutex.mutex_), exceptions_(std::uncaught_exceptions()) {}
    Hold(Hold&& other) noexcept
        : mutex_(std::exchange(other.mutex_, nullptr)), lock_(std::move(other.lock_)), exceptions_(other.exceptions_) {}
    Hold& operator=(Hold&&) = delete;
    ~Hold() {
      if (mutex_ && std::uncaught_exceptions() > exceptions_) mutex_->poisoned_ = true;
    }

  private:
    PoisoningMutex* mutex_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
  };

  // Held, or kPoisonedLock.
  Result<Hold> lock() {
    Hold hold(*this);
    if (poisoned_) return make_error(kPoisonedLock);
    return hold;
  }

private:
  std::mutex mutex_;
  bool poisoned_ = false;
};

}  // namespace varek::host
