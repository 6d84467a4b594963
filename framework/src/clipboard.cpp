// The GTK clipboard for pictures: the picture is offered as image/png first (then the other
// formats the pixbuf writers know) and encoded when a program asks for it.
#include "varek/framework/clipboard.h"

#include <gtk/gtk.h>

namespace varek::framework {
namespace {

void provide(GtkClipboard*, GtkSelectionData* selection, guint, gpointer owner) {
  gtk_selection_data_set_pixbuf(selection, static_cast<GdkPixbuf*>(owner));
}

void release(GtkClipboard*, gpointer owner) { g_object_unref(static_cast<GdkPixbuf*>(owner)); }

class GtkImageClipboard : public Clipboard {
public:
  explicit GtkImageClipboard(GtkClipboard* clipboard) : clipboard_(clipboard) {}

  Result<void> set_image(const RgbaImage& image) override {
    if (image.width == 0 || image.height == 0 || image.width > G_MAXINT / 4 || image.height > G_MAXINT ||
        image.rgba.size() != std::size_t(image.width) * image.height * 4) {
      return make_error("The picture has no pixels to copy");
    }
    GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
    GdkPixbuf* picture = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, int(image.width),
                                                   int(image.height), int(image.width * 4));
    g_bytes_unref(bytes);
    if (!picture) return make_error("The picture could not be prepared for the clipboard");

    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_image_targets(list, 0, TRUE);
    int count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    gtk_target_list_unref(list);
    // On success the clipboard owns the picture and drops it through release() when replaced.
    gboolean taken = gtk_clipboard_set_with_data(clipboard_, targets, guint(count), provide, release, picture);
    gtk_target_table_free(targets, count);
    if (!taken) {
      g_object_unref(picture);
      return make_error("The clipboard could not be taken for the picture");
    }
    gtk_clipboard_set_can_store(clipboard_, nullptr, 0);
    return {};
  }

private:
  GtkClipboard* clipboard_;
};

}  // namespace

Result<std::unique_ptr<Clipboard>> system_clipboard() {
  if (!gdk_display_get_default()) return make_error("The clipboard is not available: no display is open");
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (!clipboard) return make_error("The clipboard is not available");
  return std::unique_ptr<Clipboard>(std::make_unique<GtkImageClipboard>(clipboard));
}

}  // namespace varek::framework
