// The web view's drawing mode for this machine: see rendering_mode.h.
#include "rendering_mode.h"

#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace varek::framework {
namespace {

// As Mesa reads its boolean variables: empty, "0", "false" and "no" are off.
bool is_set(const char* value) {
  if (!value || !*value) return false;
  for (const char* off : {"0", "false", "no"}) {
    if (::strcasecmp(value, off) == 0) return false;
  }
  return true;
}

}  // namespace

bool compositing_off_for(const RenderingFacts& facts) {
  if (facts.disable_compositing || facts.force_compositing) return false;  // the user chose
  return is_set(facts.always_software) || facts.usable_gpu_devices.empty();
}

RenderingFacts rendering_facts() {
  RenderingFacts facts;
  std::error_code error;
  // Mesa draws through a DRM render node; NVIDIA's own driver through /dev/nvidia*.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with("renderD") && ::access(entry.path().c_str(), R_OK | W_OK) == 0) {
      facts.usable_gpu_devices.push_back(entry.path().string());
    }
  }
  if (::access("/dev/nvidiactl", R_OK | W_OK) == 0) facts.usable_gpu_devices.emplace_back("/dev/nvidiactl");
  facts.always_software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  facts.disable_compositing = std::getenv(kDisableCompositingVariable);
  facts.force_compositing = std::getenv("WEBKIT_FORCE_COMPOSITING_MODE");
  return facts;
}

void choose_rendering_mode() {
  if (compositing_off_for(rendering_facts())) ::setenv(kDisableCompositingVariable, "1", 0);
}

}  // namespace varek::framework
