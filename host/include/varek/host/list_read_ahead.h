// The books' records read on a thread of its own as soon as app.db is open: the page asks for it only
// once its scripts have run, hundreds of milliseconds later, and then need not wait for the read.
// A record written or removed before the page takes it makes it stale, and the page reads afresh.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "varek/framework/result.h"

namespace varek::host {

class ListReadAhead {
public:
  using Texts = std::vector<std::string>;
  using Read = std::function<Result<Texts>()>;

  // Starts the read.
  explicit ListReadAhead(Read read);
  // Waits for a read still running.
  ~ListReadAhead();
  ListReadAhead(const ListReadAhead&) = delete;
  ListReadAhead& operator=(const ListReadAhead&) = delete;

  // The list read ahead, once its read has ended; none when it was taken already, its read failed
  // or a record changed since it began.
  std::optional<Texts> take();
  // A record is about to be written or removed.
  void stale();

private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  bool usable_ = true;
  std::optional<Texts> texts_;
  std::thread thread_;
};

}  // namespace varek::host
