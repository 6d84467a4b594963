// The system clipboard handle behind a lock: empty at registration, opened by the first
// clipboard_image and kept for the life of the process. A command that ends abnormally while
// holding the lock poisons it, and every later copy is refused.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "varek/framework/clipboard.h"
#include "varek/host/poisoning_mutex.h"

namespace varek::host {

class ClipboardState {
public:
  using Opener = std::function<Result<std::unique_ptr<framework::Clipboard>>()>;

  explicit ClipboardState(Opener open = framework::system_clipboard) : open_(std::move(open)) {}

  class Guard {
  public:
    Guard(ClipboardState& state, PoisoningMutex::Hold hold) : state_(&state), hold_(std::move(hold)) {}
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
    PoisoningMutex::Hold hold_;
  };

  // The locked clipboard state, or kPoisonedLock.
  Result<Guard> lock() {
    auto hold = mutex_.lock();
    if (!hold) return hold.error();
    return Guard(*this, std::move(*hold));
  }

private:
  PoisoningMutex mutex_;
  Opener open_;
  std::unique_ptr<framework::Clipboard> handle_;
};

}  // namespace varek::host
