// The URL opener: GLib's spawn, which reports a program that cannot be started and reaps the
// started one itself, so nothing is left to wait for.
#include "varek/framework/url_opener.h"

#include <glib.h>

namespace varek::framework {

Result<void> open_url(const std::string& address) {
  gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(address.c_str()), nullptr};
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, argv, nullptr, static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL),
                     nullptr, nullptr, nullptr, &error)) {
    std::string text = error ? error->message : "the browser could not be started";
    if (error) g_error_free(error);
    return make_error(text);
  }
  return {};
}

}  // namespace varek::framework
