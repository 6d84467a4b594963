// How the web view draws: on a machine whose only OpenGL is a software one (no GPU device the user
// may open, or software rendering asked for), the web view's composited mode runs every layer
// through LLVM-compiled shaders and its first frame comes hundreds of milliseconds late; drawing
// without compositing is then the faster path. A GPU, or the user's own choice, is left alone.
#pragma once

#include <string>
#include <vector>

namespace varek::framework {

inline constexpr const char* kDisableCompositingVariable = "WEBKIT_DISABLE_COMPOSITING_MODE";

struct RenderingFacts {
  // Device nodes under /dev a GL driver draws through, that this user can open.
  std::vector<std::string> usable_gpu_devices;
  // The variables as found, null when unset: LIBGL_ALWAYS_SOFTWARE, and the user's own
  // WEBKIT_DISABLE_COMPOSITING_MODE or WEBKIT_FORCE_COMPOSITING_MODE (then nothing is chosen).
  const char* always_software = nullptr;
  const char* disable_compositing = nullptr;
  const char* force_compositing = nullptr;
};

// True when the web view is to draw without compositing.
bool compositing_off_for(const RenderingFacts& facts);

// The facts of this machine and process.
RenderingFacts rendering_facts();

// Before GTK and the web view start: turns compositing off where compositing_off_for says so,
// for the web view's processes too (they inherit the variable).
void choose_rendering_mode();

}  // namespace varek::framework
