// File drops from outside: the view would hand the page only a URI list, no files. The host takes
// such a drag over (its motion, data, leave and drop never reach the view), reads the list itself
// and gives the page the files as an ordinary drop. Drags without local files stay the view's.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include <glib/gstdio.h>
#include <libsoup/soup.h>

#include "bootstrap_script.h"
#include "gtk_app.h"
#include "gtk_app_parts.h"

namespace varek::framework {
namespace {

// Steers drags over the web view by a per-window state in WindowEntry: on_drag_motion claims a
// drag and asks for its URI list, on_drag_data_received decides from the list whether host or view
// keeps it, and on_drag_drop delivers the files or, if the list is still on its way, leaves a note
// for the data handler to do so. Then GtkApp::deliver_drop gives the page a URL with a random
// token per file, and serve_dropped_file exchanges such a token for the file's content. The
// signals may come in either order, data before drop or after it, and both paths end in
// drop_files.
GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

// Atoms are interned, so comparing them as pointers is enough. The target list belongs to the
// context and is not freed.
bool offers_uri_list(GdkDragContext* context) {
  for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == uri_list_atom()) return true;
  }
  return false;
}

// Gives back the reference taken in host_drag and resets the whole drag state; with no drag held
// it is harmless.
void forget_drag(WindowEntry& entry) {
  if (entry.drag) g_object_unref(entry.drag);
  entry.drag = nullptr;
  entry.drag_owner = DragOwner::view;
  entry.drag_files.clear();
  entry.drop_waiting = false;
}

// The table is asked before mime_type_for, and the name is lower-cased first, so "Notes.MD" gives
// "text/markdown". An unknown type becomes an empty string for the page; serve_dropped_file turns
// that back into "application/octet-stream".
std::string dropped_file_type(const std::string& name) {
  static const std::pair<std::string_view, std::string_view> books[] = {
      {".epub", "application/epub+zip"},
      {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {".md", "text/markdown"},
  };
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [extension, type] : books) {
    if (lower.ends_with(extension)) return std::string(type);
  }
  std::string type = mime_type_for(lower);
  return type == "application/octet-stream" ? std::string() : type;
}

// The regular, readable local files of a URI list; other URIs (remote, folders) are left out.
std::vector<DroppedFile> local_files(GtkSelectionData* data) {
  std::vector<DroppedFile> files;
  gchar** uris = gtk_selection_data_get_uris(data);
  // The array is null when the selection holds no URIs, so the pointer is tested before it is
  // read.
  for (gchar** uri = uris; uri && *uri; ++uri) {
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(*uri, &host, nullptr);
    // The path is null for anything but a file URI. A file URI may name a host: none or
    // "localhost" means this machine, another one is refused.
    bool local = path && (!host || std::string_view(host) == "localhost");
    GStatBuf info;
    if (local && g_stat(path, &info) == 0 && S_ISREG(info.st_mode) && g_access(path, R_OK) == 0) {
      gchar* base = g_path_get_basename(path);
      // The time is in milliseconds, as the page's lastModified needs: 5 s and 250000000 ns give
      // 5250.
      DroppedFile file{path, base, dropped_file_type(base),
                       static_cast<long long>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000};
      g_free(base);
      files.push_back(std::move(file));
    }
    g_free(path);
    g_free(host);
  }
  g_strfreev(uris);
  return files;
}

// The order matters: the files are moved out before forget_drag clears them. The drag is finished
// as successful without deletion, so the source keeps its files.
void drop_files(WindowEntry& entry, GdkDragContext* context, int x, int y, guint time) {
  gtk_drag_finish(context, TRUE, FALSE, time);
  std::vector<DroppedFile> files = std::move(entry.drag_files);
  forget_drag(entry);
  entry.app->deliver_drop(entry, files, x, y);
}

// Whether the host has this drag; a new outside drag offering a URI list is asked for it.
bool host_drag(WindowEntry& entry, GtkWidget* view, GdkDragContext* context, guint time) {
  // A drag is judged once; later motions reuse the decision. The reference held on the context
  // keeps its address from being reused by a new drag, which makes this pointer comparison
  // reliable.
  if (entry.drag == context) return entry.drag_owner != DragOwner::view;
  // A source widget exists only for drags that began in this application; those stay with the
  // view.
  if (gtk_drag_get_source_widget(context) || !offers_uri_list(context)) return false;
  forget_drag(entry);
  entry.drag = GDK_DRAG_CONTEXT(g_object_ref(context));
  // Set before the request, because on_drag_data_received ignores data unless the drag is pending.
  entry.drag_owner = DragOwner::pending;
  gtk_drag_get_data(view, context, uri_list_atom(), time);
  return true;
}

gboolean on_drag_motion(GtkWidget* view, GdkDragContext* context, gint, gint, guint time, gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  // FALSE lets the view's own handler see the motion; TRUE below ends the emission here.
  if (!host_drag(*entry, view, context, time)) return FALSE;
  // While the list is on its way the answer waits for it.
  if (entry->drag_owner == DragOwner::host) gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void on_drag_data_received(GtkWidget* view, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint,
                           guint time, gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  // Data that the view requested for itself passes through untouched; just the answer to the
  // host's own request is taken.
  if (entry->drag != context || entry->drag_owner != DragOwner::pending) return;
  if (gtk_selection_data_get_target(selection) != uri_list_atom()) return;
  g_signal_stop_emission_by_name(view, "drag-data-received");
  entry->drag_files = local_files(selection);
  // No usable local file: the drag goes back to the view. If the user has already let go, it is
  // finished as failed. Otherwise this motion is answered with no action, and the next one reaches
  // the view, since host_drag now returns false.
  if (entry->drag_files.empty()) {
    bool dropped = entry->drop_waiting;
    entry->drag_owner = DragOwner::view;
    entry->drag_files.clear();
    if (dropped) {
      gtk_drag_finish(context, FALSE, FALSE, time);
      forget_drag(*entry);
    } else {
      gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
    }
    return;
  }
  entry->drag_owner = DragOwner::host;
  if (entry->drop_waiting) {
    // Position and time come from the drop that was recorded while the list was on its way, not
    // from this signal.
    drop_files(*entry, context, entry->drop_x, entry->drop_y, entry->drop_time);
  } else {
    gdk_drag_status(context, GDK_ACTION_COPY, time);
  }
}

// The view saw no motion of a drag that the host holds, so it gets no leave for it either. A drag
// left to the view passes on.
void on_drag_leave(GtkWidget* view, GdkDragContext* context, guint, gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  // GTK leaves before it drops, so what the host knows of the drag stays until the next one.
  if (entry->drag == context && entry->drag_owner != DragOwner::view) g_signal_stop_emission_by_name(view, "drag-leave");
}

// TRUE accepts the drop even while the list is pending; on_drag_data_received then has the duty to
// finish the drag, with or without files.
gboolean on_drag_drop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  auto* entry = static_cast<WindowEntry*>(data);
  if (entry->drag != context || entry->drag_owner == DragOwner::view) return FALSE;
  if (entry->drag_owner == DragOwner::pending) {
    entry->drop_waiting = true;
    entry->drop_x = x;
    entry->drop_y = y;
    entry->drop_time = time;
    return TRUE;
  }
  drop_files(*entry, context, x, y, time);
  return TRUE;
}

// Eight 32-bit numbers, each padded to eight hex digits, give 64 characters; 0x1f is written
// "0000001f". The ninth byte of the buffer is for the terminating zero.
std::string drop_token() {
  std::random_device device;
  std::string token;
  for (int i = 0; i < 8; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
    token += part;
  }
  return token;
}

}  // namespace

void connect_file_drops(WebKitWebView* view, WindowEntry* entry) {
  // Connected before the view's own handlers run, which come last in these signals.
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion), entry);
  // The handlers get the entry as a plain pointer, so it must stay at its address for as long as
  // the view can emit these signals.
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data_received), entry);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_drag_leave), entry);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), entry);
}

void GtkApp::deliver_drop(WindowEntry& entry, const std::vector<DroppedFile>& files, int x, int y) {
  if (!entry.view || files.empty()) return;
  gint64 now = g_get_monotonic_time();
  // Grants that the page never fetched are dropped here, at the next delivery; no timer removes
  // them.
  std::erase_if(drop_grants_, [now](const auto& grant) { return grant.second.expires < now; });
  nlohmann::json list = nlohmann::json::array();
  for (const auto& file : files) {
    std::string token = drop_token();
    // The token stands for one path, one view and 60 seconds from now. The page receives the URL,
    // name, type and time but not the path.
    drop_grants_[token] = DropGrant{file.path, file.type, entry.view, now + 60 * G_USEC_PER_SEC};
    list.push_back({{"url", std::string(kDropPath) + token},
                    {"name", file.name},
                    {"type", file.type},
                    {"lastModified", file.last_modified}});
  }
  // The view's coordinates are the page's at its zoom level.
  double zoom = webkit_web_view_get_zoom_level(entry.view);
  // Guards the divisions below. At zoom 2 a drop at x 300 is reported to the page as 150.
  if (zoom <= 0) zoom = 1;
  // A page without the __VAREK__ object ignores the call. A file name need not be valid UTF-8, on
  // which dump would throw by default; the replace handler puts replacement marks in the name
  // shown, while the grant keeps the real path.
  std::string script = "window.__VAREK__&&window.__VAREK__.__drop(" + nlohmann::json(x / zoom).dump() + "," +
                       nlohmann::json(y / zoom).dump() + "," +
                       list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ")";
  webkit_web_view_evaluate_javascript(entry.view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

// A dropped file goes to the view that it was dropped on, once; it streams from the disk.
void GtkApp::serve_dropped_file(WebKitURISchemeRequest* request, std::string_view token) {
  auto grant = drop_grants_.find(std::string(token));
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // A missing method counts as GET. A request with another method is refused before the grant is
  // touched, so the token can still be used.
  if (grant == drop_grants_.end() || (method && std::string_view(method) != "GET")) {
    finish_request(request, 404, "text/plain;charset=utf-8", bytes_from(std::string("Not Found")));
    return;
  }
  DropGrant taken = std::move(grant->second);
  // Erased before the checks that follow, so a request that comes too late or from another view
  // also uses up the token.
  drop_grants_.erase(grant);
  if (taken.expires < g_get_monotonic_time() || taken.view != webkit_uri_scheme_request_get_web_view(request)) {
    finish_request(request, 404, "text/plain;charset=utf-8", bytes_from(std::string("Not Found")));
    return;
  }
  GFile* file = g_file_new_for_path(taken.path.c_str());
  GError* error = nullptr;
  GFileInputStream* stream = g_file_read(file, nullptr, &error);
  g_object_unref(file);
  // Asked of the open stream rather than of the path, so that size and type describe the very file
  // that will be sent, even if the path is replaced meanwhile.
  GFileInfo* info = stream ? g_file_input_stream_query_info(stream, G_FILE_ATTRIBUTE_STANDARD_SIZE "," G_FILE_ATTRIBUTE_STANDARD_TYPE,
                                                            nullptr, &error)
                           : nullptr;
  // Covers three cases: the file did not open, its information could not be read, or it is no
  // longer a regular file. Whichever of error, info and stream exist are released before the
  // answer.
  if (!info || g_file_info_get_file_type(info) != G_FILE_TYPE_REGULAR) {
    std::string reason = error ? error->message : "not a regular file";
    if (error) g_error_free(error);
    if (info) g_object_unref(info);
    if (stream) g_object_unref(stream);
    finish_request(request, 404, "text/plain;charset=utf-8", bytes_from(reason));
    return;
  }
  goffset size = g_file_info_get_size(info);
  g_object_unref(info);
  std::string type = taken.type.empty() ? "application/octet-stream" : taken.type;
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(G_INPUT_STREAM(stream), size);
  webkit_uri_scheme_response_set_status(response, 200, soup_status_get_phrase(200));
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  // The response takes ownership of the headers, so they are not freed here.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  // The response holds its own reference on the stream for as long as it is being read; this gives
  // up ours.
  g_object_unref(stream);
}

}  // namespace varek::framework
