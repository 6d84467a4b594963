// A flat menu exported on the session bus as com.canonical.dbusmenu, the form in which panels
// read the menu of a StatusNotifierItem and report the item the user chose.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "varek/framework/result.h"
#include "varek/framework/tray.h"

namespace varek::framework {

class DbusMenu {
public:
  // `activated` gets the page's id of the chosen item, on the window thread.
  DbusMenu(GDBusConnection* connection, std::string path, std::function<void(const std::string&)> activated);
  ~DbusMenu();
  DbusMenu(const DbusMenu&) = delete;
  DbusMenu& operator=(const DbusMenu&) = delete;

  Result<void> publish();
  const std::string& path() const { return path_; }
  // Replaces the items; panels are told that the layout changed.
  void set_items(std::vector<TrayMenuItem> items);

  struct State;

private:
  GDBusConnection* connection_;
  std::string path_;
  std::shared_ptr<State> state_;
  guint registration_ = 0;
};

// "ltr" or "rtl": the direction of the first letter of the texts.
std::string text_direction(const std::vector<TrayMenuItem>& items);
// A label as dbusmenu shows it: "_" marks a mnemonic there, so a literal one is doubled.
std::string dbusmenu_label(const std::string& text);

}  // namespace varek::framework
