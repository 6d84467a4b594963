// WebDriver automation (started with --automation): a session drives the main window.
#include "gtk_app.h"
#include "gtk_app_parts.h"

namespace varek::framework {
namespace {

// Hands an automation session the view of the window named "main", or null when there is none. The
// start handler describes the application first and then connects this callback, passing on the
// same GtkApp pointer, which must outlive the session.
WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer data) {
  auto* entry = static_cast<GtkApp*>(data)->window("main");
  return entry ? entry->view : nullptr;
}

}  // namespace

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "varek-reader");
  webkit_application_info_set_version(info, 1, 0, 0);
  webkit_automation_session_set_application_info(session, info);
  // The session holds its own reference, so ours is dropped here.
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), data);
}

}  // namespace varek::framework
