// The drawing mode chosen for a machine: compositing off only where the GL is a software one and
// the user has not chosen for themselves.
#include <gtest/gtest.h>

#include "rendering_mode.h"

namespace varek::framework {
namespace {

TEST(RenderingMode, CompositingOffOnlyWithoutGpu) {
  struct Case {
    const char* name;
    RenderingFacts facts;
    bool off;
  };
  const Case cases[] = {
      {"no GPU device: software GL", {{}, nullptr, nullptr, nullptr}, true},
      {"a render node", {{"/dev/dri/renderD128"}, nullptr, nullptr, nullptr}, false},
      {"NVIDIA's own driver", {{"/dev/nvidiactl"}, nullptr, nullptr, nullptr}, false},
      {"software GL asked for beside a GPU", {{"/dev/dri/renderD128"}, "1", nullptr, nullptr}, true},
      {"software GL variable set to 0", {{"/dev/dri/renderD128"}, "0", nullptr, nullptr}, false},
      {"software GL variable set to false", {{"/dev/dri/renderD128"}, "False", nullptr, nullptr}, false},
      {"software GL variable set to true", {{"/dev/dri/renderD128"}, "true", nullptr, nullptr}, true},
      {"the user forces compositing", {{}, nullptr, nullptr, "1"}, false},
      {"the user's own disable setting is theirs", {{}, nullptr, "0", nullptr}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(compositing_off_for(c.facts), c.off);
  }
}

}  // namespace
}  // namespace varek::framework
