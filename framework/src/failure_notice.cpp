// The start-up failure dialog: a GTK message dialog run in a loop of its own, since the
// application's loop never started or has ended.
#include "varek/framework/failure_notice.h"

#include <gtk/gtk.h>

namespace varek::framework {

void show_failure_notice(const FailureNotice& notice) {
  // The failure may come before GTK was set up; no display means the standard error line is all.
  if (!gtk_init_check(nullptr, nullptr)) return;
  gtk_widget_set_default_direction(notice.right_to_left ? GTK_TEXT_DIR_RTL : GTK_TEXT_DIR_LTR);
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s",
                                             notice.heading.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", notice.body.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), notice.window_title.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  // The body names a file: the user may want to copy its path.
  GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  GList* labels = gtk_container_get_children(GTK_CONTAINER(area));
  for (GList* item = labels; item; item = item->next) {
    if (GTK_IS_LABEL(item->data)) {
      gtk_label_set_selectable(GTK_LABEL(item->data), TRUE);
      gtk_label_set_max_width_chars(GTK_LABEL(item->data), 70);
    }
  }
  g_list_free(labels);
  gtk_dialog_add_button(GTK_DIALOG(dialog), notice.close_label.c_str(), GTK_RESPONSE_CLOSE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
  // Focus on a selectable label would show its whole text selected.
  gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE));
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace varek::framework
