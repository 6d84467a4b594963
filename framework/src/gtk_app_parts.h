// What the parts of the GTK application share: the scheme's answers, the page bridge, file drops
// and automation, each in a file of its own behind GtkApp.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "varek/framework/result.h"

namespace varek::framework {

struct WindowEntry;

// Owned bodies for scheme answers.
GBytes* bytes_from(std::string text);
GBytes* bytes_from(Bytes data);
// Answers a scheme request with a body (taken) and extra headers.
void finish_request(WebKitURISchemeRequest* request, int status, const std::string& content_type, GBytes* body,
                    const std::vector<std::pair<std::string, std::string>>& headers = {});

// The scheme handler; its data is the GtkApp.
void on_scheme_request(WebKitURISchemeRequest* request, gpointer data);
// The page bridge's script messages; its data is the window's entry.
gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data);
// Takes outside file drags over from the view of a window.
void connect_file_drops(WebKitWebView* view, WindowEntry* entry);
// Lets a WebDriver session drive the main window; its data is the GtkApp.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data);

}  // namespace varek::framework
