// The platform's floor for start-up: the least a WebKitGTK program does to show a page. It maps a
// window of the given size and paints one static page served from the same custom scheme as the
// application, with its web view's data in a folder of its own under XDG_DATA_HOME.
//
//   floor WIDTH HEIGHT
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static const char kPage[] =
    "<!doctype html><html lang=\"en\"><head><meta charset=\"UTF-8\"><title>floor</title>"
    "<style>body{margin:0;font-family:sans-serif;background:#f6f3ee;color:#1f2937}"
    "header{height:70px;background:#fff;border-bottom:1px solid #ddd;padding:0 24px;display:flex;align-items:center}"
    "main{padding:40px}h1{font-size:32px}p{font-size:16px;max-width:600px}</style></head>"
    "<body><header><b>Floor</b></header><main><h1>A static page</h1>"
    "<p>Painted from a custom scheme by the smallest WebKitGTK program that maps a window, so that "
    "start-up of the application can be measured against what the platform itself needs.</p></main></body></html>";

static void serve(WebKitURISchemeRequest *request, gpointer data) {
  (void)data;
  GInputStream *stream = g_memory_input_stream_new_from_data(kPage, sizeof kPage - 1, NULL);
  webkit_uri_scheme_request_finish(request, stream, sizeof kPage - 1, "text/html");
  g_object_unref(stream);
}

int main(int argc, char **argv) {
  int width = argc > 2 ? atoi(argv[1]) : 1280, height = argc > 2 ? atoi(argv[2]) : 900;
  gtk_init(&argc, &argv);
  gchar *data_dir = g_build_filename(g_get_user_data_dir(), "floor", "data", NULL);
  gchar *cache_dir = g_build_filename(g_get_user_data_dir(), "floor", "cache", NULL);
  WebKitWebsiteDataManager *manager =
      webkit_website_data_manager_new("base-data-directory", data_dir, "base-cache-directory", cache_dir, NULL);
  WebKitWebContext *context = webkit_web_context_new_with_website_data_manager(manager);
  webkit_web_context_register_uri_scheme(context, "varek", serve, NULL, NULL);
  webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(context), "varek");
  GtkWidget *view = webkit_web_view_new_with_context(context);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "floor");
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "varek://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  g_free(data_dir);
  g_free(cache_dir);
  g_object_unref(manager);
  return 0;
}
