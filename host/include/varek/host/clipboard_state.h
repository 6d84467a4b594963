// The system clipboard handle behind a lock: empty at registration, opened by the first
// clipboard_image and kept for the life of the process. A command that ends abnormally while
// holding the lock poisons it, and every later copy is refused.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "varek/framework/clipboard.h"
#include "varek/host/db_state.h"

namespace varek::host {

class ClipboardState {
public:
  using Opener = std::function<Result<std::unique_ptr<framework::Clipboard>>()>;

  explicit ClipboardState(Opener open = framework::system_clipboard) : open_(std::move(open)) {}

  class Guard {
  public:
    explicit Guard(ClipboardState& state)
        : state_(&state), lock_(state.mutex_), exceptions_(std::uncaught_exceptions()) {}
    Guard(Guard&& other) noexcept
        : state_(std::exchange(other.state_, nullptr)),
          lock_(std::move(other.lock_)),
          exceptions_(other.exceptions_) {}
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (state_ && std::uncaught_exceptions() > exceptions_) state_->poisoned_ = true;
    }
    // The clipboard handle, opened on first use.
    Result<framework::Clipboard*> clipboard() {
      if (!state_->handle_) {
        auto opened = state_->open_();
        if (!opened) return opened.error();
        state_->handle_ = std::move(*opened);
      }
      return state_->handle_.get();
    }

  private:
    ClipboardState* state_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
  };

  // The locked clipboard state, or kPoisonedLock.
  Result<Guard> lock() {
    Guard guard(*this);
    if (poisoned_) return make_error(kPoisonedLock);
    return guard;
  }

private:
  std::mutex mutex_;
  Opener open_;
  std::unique_ptr<framework::Clipboard> handle_;
  bool poisoned_ = false;
};

}  // namespace varek::host
