// Posting to the window thread: an idle source of default priority per task, so tasks run in the
// order they were posted and ahead of redraw-level idles.
#include "main_loop.h"

#include <glib.h>

namespace varek::framework {

void post_to_main_loop(std::function<void()> task) {
  auto* owned = new std::function<void()>(std::move(task));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      owned, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace varek::framework
