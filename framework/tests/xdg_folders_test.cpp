// The freedesktop base-folder rule, for each of the three folders the framework uses.
#include "varek/framework/xdg_folders.h"

#include <gtest/gtest.h>

using namespace varek::framework;

TEST(XdgFolders, BaseFolder) {
  // `answer` is the folder, or the error text when there is none.
  struct Case { const char* name; XdgBase base; const char* variable; const char* home; const char* answer; };
  // A null pointer stands for an unset variable and "" for one that is set but empty; both lead to
  // HOME. For example, the relative value "cache" is passed over and /home/u gives /home/u/.cache.
  const Case cases[] = {
      {"data from its variable", XdgBase::data, "/x/data", "/home/u", "/x/data"},
      {"data under HOME", XdgBase::data, nullptr, "/home/u", "/home/u/.local/share"},
      {"config under HOME", XdgBase::config, nullptr, "/home/u", "/home/u/.config"},
      {"cache under HOME", XdgBase::cache, nullptr, "/home/u", "/home/u/.cache"},
      {"cache from its variable", XdgBase::cache, "/x/cache", "/home/u", "/x/cache"},
      {"an empty variable counts as unset", XdgBase::config, "", "/home/u", "/home/u/.config"},
      {"a relative variable is ignored", XdgBase::cache, "cache", "/home/u", "/home/u/.cache"},
      {"a relative HOME gives no folder", XdgBase::data, nullptr, "home/u", "unknown path"},
      {"neither", XdgBase::data, nullptr, nullptr, "unknown path"},
      {"both empty", XdgBase::cache, "", "", "unknown path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The variable's value and HOME come in as arguments, so the test neither reads nor changes
    // the process environment.
    auto folder = xdg_base_folder(c.base, c.variable, c.home);
    // Folding the path and the error text into one string lets a single column hold either
    // outcome.
    EXPECT_EQ(folder ? folder->string() : folder.error_text(), c.answer);
  }
}
