// The system clipboard for pictures: an RGBA picture put on it stays there, owned by this
// application, until another program takes the clipboard.
#pragma once

#include <memory>

#include "varek/framework/app_context.h"
#include "varek/framework/result.h"

namespace varek::framework {

class Clipboard {
public:
  virtual ~Clipboard() = default;
  // Puts an RGBA picture (rows from top to bottom) on the system clipboard; answers the platform's error text on failure.
  virtual Result<void> set_image(const RgbaImage& image) = 0;
};

// The desktop's clipboard selection; made and used on the window thread.
Result<std::unique_ptr<Clipboard>> system_clipboard();

}  // namespace varek::framework
