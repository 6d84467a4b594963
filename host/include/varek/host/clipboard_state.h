// The system clipboard handle behind a lock: empty at registration, created by the first
// clipboard_image.
#pragma once

#include <memory>
#include <mutex>

namespace varek::host {

struct ClipboardState {
  std::mutex mutex;
  // The platform's clipboard handle once the first image was copied.
  std::shared_ptr<void> handle;
};

}  // namespace varek::host
