// The clipboard command: decodes the picture first, then holds the clipboard lock only while the
// picture is put on the clipboard.
#include "varek/host/commands.h"
#include "varek/host/image_decode.h"

namespace varek::host {

Result<void> clipboard_image(ClipboardState& state, const Bytes& data) {
  auto image = decode_image(data);
  if (!image) return image.error();
  auto guard = state.lock();
  if (!guard) return guard.error();
  auto clipboard = guard->clipboard();
  if (!clipboard) return clipboard.error();
  return (*clipboard)->set_image(*image);
}

}  // namespace varek::host
