// The page's tray and menu plugins over the tray service. Menus and the window icon are resources
// the page holds by number (in the resource table); tray icons are kept by their id, one icon per
// id. Clicks and chosen menu items reach the page as the events "varek:tray" and "varek:menu".
#include "tray_plugins.h"

#include <map>
#include <set>

#include "resources.h"
#include "tray_icon_image.h"
#include "varek/framework/assets.h"
#include "varek/framework/command_args.h"
#include "varek/framework/tray.h"
#include "varek/framework/xdg_folders.h"

namespace varek::framework {
namespace {

// Answers the page's tray and menu commands and sends tray activity back to it as events. A menu
// is made first and answered with a resource number; the tray commands take that number and look
// its items up in the resource table. Placing an icon ends in a callback, so an id moves from the
// shared service's set of pending ids to its map of placed icons. The icon's event callbacks look
// up the current menu at the time of a choice, so a menu changed later is reported correctly. Both
// plugins hold the same service object.
constexpr const char* kTrayEvent = "varek:tray";
constexpr const char* kMenuEvent = "varek:menu";

using ResourceId = std::uint32_t;

// The items a menu number stands for. Tray icons are given these items when the menu is set, and
// the number goes back to the page in menu events.
struct MenuResource : Resource {
  explicit MenuResource(std::vector<TrayMenuItem> entries) : items(std::move(entries)) {}
  std::vector<TrayMenuItem> items;
};

// Carries no data: its type alone marks a resource number as the window icon. The pixels are made
// when an icon is placed with that number.
struct WindowIconResource : Resource {};

// A tray icon together with the number of the menu it shows now. Without a menu number, chosen
// items are not reported to the page.
struct PlacedIcon {
  std::unique_ptr<TrayIcon> icon;
  std::optional<ResourceId> menu;
};

// What the two plugins share; used on the window thread only.
struct TrayService {
  // Declared before the icons on purpose: members are destroyed in reverse order, so the icons go
  // before the tray that made them.
  std::unique_ptr<Tray> tray = status_notifier_tray();
  // Two layers keep two cases apart: an empty outer value means not tried yet, an empty inner one
  // means tried without a picture. So a failed attempt is not repeated for the next icon.
  std::optional<std::optional<TrayImage>> window_icon_image;  // made on first use
  std::map<std::string, PlacedIcon> icons;
  // Ids handed to the tray whose callback has not come yet. They are not in `icons`, so until then
  // the other commands treat such an id as unknown.
  std::set<std::string> placing;
};

std::string invalid(const std::string& command, const std::string& key, const std::string& reason) {
  return "invalid args `" + key + "` for command `" + command + "`: " + reason;
}

std::string missing(const std::string& command, const std::string& key) {
  return invalid(command, key, "command " + command + " missing required key " + key);
}

// An optional resource number: absent and null give none.
Result<std::optional<ResourceId>> resource_arg(const std::string& command, const nlohmann::json& args,
                                               const std::string& key) {
  auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::optional<ResourceId>();
  // A negative or fractional number is not unsigned, and the range is tested on 64 bits before
  // narrowing: 4294967295 passes, 4294967296 is refused instead of wrapping to 0.
  if (!it->is_number_unsigned() || it->get<std::uint64_t>() > UINT32_MAX) {
    return make_error(invalid(command, key, "invalid type: " + describe_json_value(*it) + ", expected u32"));
  }
  return std::optional<ResourceId>(it->get<ResourceId>());
}

// The key is required here, and null counts as a wrong type, unlike in `resource_arg`. When `args`
// is not an object, find gives end(), so the key is reported as missing.
Result<std::string> text_arg(const std::string& command, const nlohmann::json& args, const std::string& key) {
  auto it = args.find(key);
  if (it == args.end()) return make_error(missing(command, key));
  if (!it->is_string()) return make_error(invalid(command, key, "invalid type: " + describe_json_value(*it) + ", expected a string"));
  return it->get<std::string>();
}

Result<std::vector<TrayMenuItem>> menu_items(const std::string& command, const nlohmann::json& args) {
  auto it = args.find("items");
  // No "items" key makes an empty menu, while a null one is an error. The first bad item ends the
  // reading, so a menu is made whole or not at all.
  if (it == args.end()) return std::vector<TrayMenuItem>();
  if (!it->is_array()) return make_error(invalid(command, "items", "invalid type: " + describe_json_value(*it) + ", expected a sequence"));
  std::vector<TrayMenuItem> items;
  for (const auto& item : *it) {
    if (!item.is_object()) return make_error(invalid(command, "items", "invalid type: " + describe_json_value(item) + ", expected a map"));
    auto id = text_arg(command, item, "id");
    if (!id) return id.error();
    auto text = text_arg(command, item, "text");
    if (!text) return text.error();
    items.push_back({std::move(*id), std::move(*text)});
  }
  return items;
}

// The window icon as the tray shows it: the packed icon PNGs, else the window icon's pixels.
std::optional<TrayImage> make_window_icon_image(const AppContext& context) {
  AssetTable assets(context.assets.entries);
  std::vector<Bytes> pngs;
  // A name that is not a PNG, has no packed asset or does not decompress is passed over, so one
  // bad icon does not cost the others. Assets are looked up with a leading slash: "icons/32.png"
  // is sought as "/icons/32.png".
  for (const auto& name : context.config.bundle_icons) {
    if (!name.ends_with(".png")) continue;
    const PackedAsset* asset = assets.find("/" + name);
    if (!asset) continue;
    if (auto data = brotli_decompress(asset->brotli)) pngs.push_back(std::move(*data));
  }
  std::optional<std::filesystem::path> cache;
  // Without a cache folder `cache` stays empty, and the image can then only carry pixels.
  if (auto folder = xdg_base_folder(XdgBase::cache)) {
    cache = *folder / context.config.identifier;
  }
  return tray_image(cache, context.config.identifier, pngs, context.default_window_icon);
}

// Events go to the page through a weak reference: the icons live inside the application.
std::function<void(const std::string&, const nlohmann::json&)> emitter(const AppHandle& app) {
  std::weak_ptr<AppServices> weak = app.weak_services();
  // Once the services are gone the lock fails and the event is dropped. A strong reference here
  // would keep the application alive for as long as an icon holds its callbacks.
  return [weak](const std::string& event, const nlohmann::json& payload) {
    if (auto services = weak.lock()) (void)AppHandle(services).emit(event, payload);
  };
}

class MenuPlugin : public Plugin {
public:
  explicit MenuPlugin(std::shared_ptr<TrayService> service) : service_(std::move(service)) {}
  std::string name() const override { return "menu"; }
  bool handle(const AppHandle&, const std::string&, const std::string& command, const Invocation& call,
              std::shared_ptr<Responder> responder) override {
    // False tells the caller that the command is not one of this plugin's; the responder is then
    // left unanswered. True means that this plugin has taken care of the answer.
    if (command != "new") return false;
    auto items = menu_items(command, call.args);
    if (!items) return responder->reject(items.error_text()), true;
    responder->resolve(resource_table().add(std::make_shared<MenuResource>(std::move(*items))));
    return true;
  }

private:
  std::shared_ptr<TrayService> service_;
};

class TrayPlugin : public Plugin {
public:
  explicit TrayPlugin(std::shared_ptr<TrayService> service) : service_(std::move(service)) {}
  std::string name() const override { return "tray"; }

  bool handle(const AppHandle& app, const std::string&, const std::string& command, const Invocation& call,
              std::shared_ptr<Responder> responder) override {
    Result<nlohmann::json> answer = nlohmann::json(nullptr);
    if (command == "new") {
      // This command hands the responder on, because the answer may come only when the tray has
      // placed the icon. The other commands leave their result in `answer` and are answered before
      // this method returns.
      place(app, call, std::move(responder));
      return true;
    }
    if (command == "get_by_id") {
      answer = get_by_id(call);
    } else if (command == "set_menu") {
      answer = set_menu(call);
    } else if (command == "set_tooltip") {
      answer = set_tooltip(call);
    } else if (command == "remove_by_id") {
      answer = remove_by_id(call);
    } else {
      return false;
    }
    if (answer) {
      responder->resolve(*answer);
    } else {
      responder->reject(answer.error_text());
    }
    return true;
  }

private:
  Result<const std::vector<TrayMenuItem>*> menu_of(std::optional<ResourceId> id) const {
    // Static, so that the pointer given for "no menu" stays valid after the return. For a real
    // menu the pointer is into the resource, so use it before that resource can leave the table.
    static const std::vector<TrayMenuItem> none;
    if (!id) return &none;
    auto menu = resource_table().get_as<MenuResource>(*id);
    if (!menu) return make_error("no menu has the resource id " + std::to_string(*id));
    return &menu->items;
  }

  Result<PlacedIcon*> icon_named(const std::string& command, const nlohmann::json& args) {
    auto id = text_arg(command, args, "id");
    if (!id) return id.error();
    auto it = service_->icons.find(*id);
    if (it == service_->icons.end()) return make_error("no tray icon has the id " + *id);
    // The pointer stays good while other icons come and go, since map entries do not move; it ends
    // when this id is erased.
    return &it->second;
  }

  Result<nlohmann::json> get_by_id(const Invocation& call) {
    auto id = text_arg("get_by_id", call.args, "id");
    if (!id) return id.error();
    if (!service_->icons.count(*id)) return nlohmann::json(nullptr);
    return nlohmann::json(*id);
  }

  Result<nlohmann::json> set_menu(const Invocation& call) {
    auto placed = icon_named("set_menu", call.args);
    if (!placed) return placed.error();
    // The icon, the number and the menu are all checked before anything changes, so a refused call
    // leaves the old menu in place. An absent or null "menu" takes the menu away.
    auto rid = resource_arg("set_menu", call.args, "menu");
    if (!rid) return rid.error();
    auto menu = menu_of(*rid);
    if (!menu) return menu.error();
    (*placed)->menu = *rid;
    (*placed)->icon->set_menu(**menu);
    return nlohmann::json(nullptr);
  }

  Result<nlohmann::json> set_tooltip(const Invocation& call) {
    auto placed = icon_named("set_tooltip", call.args);
    if (!placed) return placed.error();
    std::string tooltip;
    // An absent or null tooltip clears the one shown; another type than text is an error.
    if (auto it = call.args.find("tooltip"); it != call.args.end() && !it->is_null()) {
      auto text = text_arg("set_tooltip", call.args, "tooltip");
      if (!text) return text.error();
      tooltip = *text;
    }
    (*placed)->icon->set_tooltip(std::move(tooltip));
    return nlohmann::json(nullptr);
  }

  Result<nlohmann::json> remove_by_id(const Invocation& call) {
    auto id = text_arg("remove_by_id", call.args, "id");
    if (!id) return id.error();
    // Erasing the entry also destroys the `TrayIcon` it owns. A count of 0 means that the id was
    // not placed.
    if (!service_->icons.erase(*id)) return make_error("no tray icon has the id " + *id);
    return nlohmann::json(nullptr);
  }

  // tray new: one icon per id. An id already in place keeps its icon and takes the new menu and
  // tooltip, so switching the tray on twice never shows two icons.
  void place(const AppHandle& app, const Invocation& call, std::shared_ptr<Responder> responder) {
    const std::string command = "new";
    const nlohmann::json* options = &call.args;
    // The options may come wrapped or bare: {"options": {"id": "main"}} and {"id": "main"} are
    // read alike. The pointer leads into `call.args`, so it must not be kept past this call.
    if (auto nested = call.args.find("options"); nested != call.args.end() && nested->is_object()) options = &*nested;
    auto id = text_arg(command, *options, "id");
    if (!id) return responder->reject(id.error_text());
    auto rid = resource_arg(command, *options, "menu");
    if (!rid) return responder->reject(rid.error_text());
    auto menu = menu_of(*rid);
    if (!menu) return responder->reject(menu.error_text());
    auto icon = resource_arg(command, *options, "icon");
    if (!icon) return responder->reject(icon.error_text());
    if (*icon && !resource_table().get_as<WindowIconResource>(**icon)) {
      return responder->reject("no image has the resource id " + std::to_string(**icon));
    }
    std::string tooltip;
    if (auto it = options->find("tooltip"); it != options->end() && !it->is_null()) {
      auto text = text_arg(command, *options, "tooltip");
      if (!text) return responder->reject(text.error_text());
      tooltip = *text;
    }
    bool menu_on_left_click = true;
    // Anything but a boolean is ignored here and leaves the default of true, whereas a wrong type
    // in the other options rejects the call.
    if (auto it = options->find("showMenuOnLeftClick"); it != options->end() && it->is_boolean()) {
      menu_on_left_click = it->get<bool>();
    }
    // All options have been checked by now, so a bad one leaves the placed icon as it was. The
    // picture and the left click setting of the new call are not applied to it.
    if (auto existing = service_->icons.find(*id); existing != service_->icons.end()) {
      existing->second.menu = *rid;
      existing->second.icon->set_menu(**menu);
      existing->second.icon->set_tooltip(tooltip);
      return responder->resolve(*id);
    }
    // A second call for the same id before the first is answered would otherwise create two icons,
    // as the id is not yet in `icons`.
    if (service_->placing.count(*id)) return responder->reject("the tray icon " + *id + " is still being placed");

    TrayIconOptions placed;
    placed.id = *id;
    placed.title = app.context().config.product_name;
    if (*icon) {
      if (!service_->window_icon_image) service_->window_icon_image = make_window_icon_image(app.context());
      placed.image = *service_->window_icon_image;
    }
    placed.tooltip = tooltip;
    placed.menu = **menu;
    placed.menu_on_left_click = menu_on_left_click;

    auto emit = emitter(app);
    // The service owns the tray and the icons, so a strong reference in their callbacks could form
    // a cycle that keeps all of them alive.
    std::weak_ptr<TrayService> weak = service_;
    std::string tray_id = *id;
    TrayEvents events;
    events.clicked = [emit, tray_id](TrayButton button) {
      const char* name = button == TrayButton::left ? "Left" : "Middle";
      // The tray reports a whole click, while the page expects press and release, so one left
      // click becomes two events: "Left" with "Down", then "Left" with "Up".
      for (const char* state : {"Down", "Up"}) {
        emit(kTrayEvent, {{"id", tray_id}, {"type", "Click"}, {"button", name}, {"buttonState", state}});
      }
    };
    events.shown = [emit, tray_id](bool shown) {
      emit(kTrayEvent, {{"id", tray_id}, {"type", shown ? "Shown" : "Hidden"}});
    };
    events.menu_item = [emit, weak, tray_id](const std::string& item) {
      auto service = weak.lock();
      if (!service) return;
      // The menu number is read at the time of the choice, not captured, because `set_menu` may
      // have replaced it. If menu 7 is set now, choosing "quit" sends {"menu": 7, "id": "quit"}.
      auto it = service->icons.find(tray_id);
      if (it == service->icons.end() || !it->second.menu) return;
      emit(kMenuEvent, {{"menu", *it->second.menu}, {"id", item}});
    };

    // Must come before `create`: if the callback ran within that call, a later insert would leave
    // the id pending for good.
    service_->placing.insert(*id);
    service_->tray->create(std::move(placed), std::move(events),
                           [weak, tray_id, rid = *rid, responder](Result<std::unique_ptr<TrayIcon>> made) {
                             auto service = weak.lock();
                             if (!service) return;
                             // Cleared before the result is looked at, so that after a failure the
                             // page can try the same id again.
                             service->placing.erase(tray_id);
                             if (!made) return responder->reject(made.error_text());
                             service->icons[tray_id] = PlacedIcon{std::move(*made), rid};
                             responder->resolve(tray_id);
                           });
  }

  std::shared_ptr<TrayService> service_;
};

}  // namespace

std::vector<std::unique_ptr<Plugin>> tray_plugins() {
  // One service for both plugins, kept alive by their shared pointers; when the last one goes, the
  // icons and the tray go too.
  auto service = std::make_shared<TrayService>();
  std::vector<std::unique_ptr<Plugin>> plugins;
  plugins.push_back(std::make_unique<TrayPlugin>(service));
  plugins.push_back(std::make_unique<MenuPlugin>(service));
  return plugins;
}

std::optional<std::uint32_t> window_icon_resource(const AppContext& context) {
  // Only asks whether a source for a picture is configured; nothing is decoded here. Placing an
  // icon with this number may therefore still end without an image.
  if (!context.default_window_icon && context.config.bundle_icons.empty()) return std::nullopt;
  return resource_table().add(std::make_shared<WindowIconResource>());
}

}  // namespace varek::framework
