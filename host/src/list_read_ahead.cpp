// The books' list read ahead at start, handed once to the page's first request for it.
#include "varek/host/list_read_ahead.h"

#include <utility>

namespace varek::host {

ListReadAhead::ListReadAhead(Read read) {
  thread_ = std::thread([this, read = std::move(read)] {
    auto text = read();
    std::lock_guard hold(mutex_);
    if (text && usable_) text_ = std::move(*text);
    done_ = true;
    ended_.notify_all();
  });
}

ListReadAhead::~ListReadAhead() { thread_.join(); }

std::optional<std::string> ListReadAhead::take() {
  std::unique_lock hold(mutex_);
  ended_.wait(hold, [this] { return done_; });
  std::optional<std::string> text;
  if (usable_) text.swap(text_);
  usable_ = false;
  text_.reset();
  return text;
}

void ListReadAhead::stale() {
  std::lock_guard hold(mutex_);
  usable_ = false;
  text_.reset();
}

}  // namespace varek::host
