// The tray: an icon in the desktop's status area with a tooltip and a small menu. The page's tray,
// menu and app plugins place and change icons through this seam.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "varek/framework/app_context.h"
#include "varek/framework/result.h"

namespace varek::framework {

struct TrayMenuItem {
  std::string id;
  std::string text;
};

// The icon's picture, as a name in an icon folder for hosts that load files and as pixels for
// hosts that take them.
struct TrayImage {
  std::filesystem::path theme_folder;
  std::string name;
  std::vector<RgbaImage> pixmaps;
};

struct TrayIconOptions {
  std::string id;
  // The application's name, for hosts that list their icons.
  std::string title;
  std::optional<TrayImage> image;
  std::string tooltip;
  std::vector<TrayMenuItem> menu;
  // False: a left click activates the icon instead of opening the menu.
  bool menu_on_left_click = true;
};

enum class TrayButton { left, middle };

// What the desktop reports of an icon, always on the window thread.
struct TrayEvents {
  std::function<void(TrayButton)> clicked;
  std::function<void(const std::string& item_id)> menu_item;
  // The desktop stopped (false) or started again (true) showing the placed icon, as when the
  // panel's tray goes away and comes back.
  std::function<void(bool shown)> shown;
};

// A placed icon; destroying it takes the icon away.
class TrayIcon {
public:
  virtual ~TrayIcon() = default;
  virtual void set_menu(std::vector<TrayMenuItem> items) = 0;
  virtual void set_tooltip(std::string tooltip) = 0;
};

using TrayIconReady = std::function<void(Result<std::unique_ptr<TrayIcon>>)>;

class Tray {
public:
  virtual ~Tray() = default;
  // Places an icon; `ready` is called once on the window thread with it, or with the reason there
  // is none (such as no tray on this desktop).
  virtual void create(TrayIconOptions options, TrayEvents events, TrayIconReady ready) = 0;
};

// The desktop standard most panels show: a StatusNotifierItem with its menu, on the session bus.
std::unique_ptr<Tray> status_notifier_tray();

}  // namespace varek::framework
