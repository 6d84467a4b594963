// The books' list read ahead at start, handed once to the page's first request for it.
#include "varek/host/list_read_ahead.h"

#include <utility>

namespace varek::host {

ListReadAhead::ListReadAhead(Read read) {
  thread_ = std::thread([this, read = std::move(read)] {
    auto texts = read();
    std::lock_guard hold(mutex_);
    if (texts && usable_) texts_ = std::move(*texts);
    done_ = true;
    ended_.notify_all();
  });
}

ListReadAhead::~ListReadAhead() { thread_.join(); }

std::optional<ListReadAhead::Texts> ListReadAhead::take() {
  std::unique_lock hold(mutex_);
  ended_.wait(hold, [this] { return done_; });
  std::optional<Texts> texts;
  if (usable_) texts.swap(texts_);
  usable_ = false;
  texts_.reset();
  return texts;
}

void ListReadAhead::stale() {
  std::lock_guard hold(mutex_);
  usable_ = false;
  texts_.reset();
}

}  // namespace varek::host
