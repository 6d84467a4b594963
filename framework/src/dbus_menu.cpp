// The tray icon's menu on the session bus: a root (id 0) holding one standard item per entry, ids
// 1 to n; the layout revision grows with every change so that panels ask for it again.
#include "dbus_menu.h"

namespace varek::framework {
namespace {

// Answers a panel's menu calls from a shared State that DbusMenu owns and the bus registration
// holds weakly. publish() puts the object on the bus; from then on on_method looks up the state,
// checks the id asked for and replies with variants built by State::layout and State::properties.
// set_items replaces the entries and signals the change, whereupon a panel reads the layout again.
// A click travels the other way: its bus id is turned into the entry's own string id and handed to
// the activated callback. State has no lock, so set_items belongs on the thread whose main context
// dispatches the bus calls.
constexpr const char* kInterface = "com.canonical.dbusmenu";

// GDBus checks incoming arguments against these signatures before it calls on_method, which is why
// the g_variant_get formats there need no type checks of their own. Change a signature here and
// the matching format string, and the reply's type, must change with it.
constexpr const char* kIntrospection = R"XML(<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg type="i" name="id"/>
      <arg type="u" name="timestamp"/>
    </signal>
  </interface>
</node>)XML";

// The XML is parsed once, on the first call, and the node is kept for the life of the process, so
// the returned pointer stays valid for every menu and must not be released by the caller.
GDBusInterfaceInfo* interface_info() {
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return node->interfaces[0];
}

}  // namespace

// Kept apart from DbusMenu so that the bus callbacks can hold it by weak_ptr: a call dispatched
// after the menu is gone finds nothing to lock instead of a dangling object.
struct DbusMenu::State {
  std::vector<TrayMenuItem> items;
  guint32 revision = 1;
  std::function<void(const std::string&)> activated;

  // The root counts as present even when there are no items. With three items the ids 0 to 3 pass;
  // 4 and -1 do not. Callers check this before properties(), which indexes items without a check.
  bool has(gint32 id) const { return id >= 0 && static_cast<std::size_t>(id) <= items.size(); }

  // The properties of one item (0 is the root), only those named when names are given.
  GVariant* properties(gint32 id, const std::vector<std::string>& names) const {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    // The builder takes over the floating value it is given. A value nobody asked for has no owner
    // yet, so it is sunk and released here, or it would leak.
    auto add = [&](const char* name, GVariant* value) {
      bool wanted = names.empty();
      for (const auto& n : names) wanted = wanted || n == name;
      if (wanted) {
        g_variant_builder_add(&builder, "{sv}", name, value);
      } else {
        g_variant_unref(g_variant_ref_sink(value));
      }
    };
    if (id == 0) {
      add("children-display", g_variant_new_string("submenu"));
    } else {
      // Bus ids start at 1 for the items, the vector at 0: id 2 reads items[1]. The temporary
      // label lives until the end of the statement, by which time the variant has its own copy.
      add("label", g_variant_new_string(dbusmenu_label(items[static_cast<std::size_t>(id - 1)].text).c_str()));
      add("enabled", g_variant_new_boolean(TRUE));
      add("visible", g_variant_new_boolean(TRUE));
    }
    return g_variant_builder_end(&builder);
  }

  // Only the root has children. A depth of 0 gives the node alone, 1 adds the items, and a
  // negative depth never reaches 0 and so means no limit; the recursion still ends after one
  // level, because an item's id is not 0. From GetLayout(0, -1) with two items come the root and
  // the nodes 1 and 2, built with depth -2.
  GVariant* layout(gint32 id, gint32 depth, const std::vector<std::string>& names) const {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (id == 0 && depth != 0) {
      for (std::size_t i = 0; i < items.size(); ++i) {
        g_variant_builder_add(&children, "v", layout(static_cast<gint32>(i + 1), depth - 1, names));
      }
    }
    // g_variant_new consumes both the floating properties and the children builder, so neither is
    // released here.
    return g_variant_new("(i@a{sv}av)", id, properties(id, names), &children);
  }
};

namespace {

// The iterator lends pointers into the variant; they are copied into strings here, so that the
// caller may release the variant straight afterwards.
std::vector<std::string> string_list(GVariant* strings) {
  std::vector<std::string> out;
  GVariantIter iter;
  const gchar* text = nullptr;
  g_variant_iter_init(&iter, strings);
  while (g_variant_iter_next(&iter, "&s", &text)) out.emplace_back(text);
  return out;
}

// Returning an error uses up the invocation. The caller must leave at once and send no second
// answer.
void unknown_id(GDBusMethodInvocation* invocation) {
  g_dbus_method_invocation_return_error_literal(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                                "no menu item has this id");
}

void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
               GDBusMethodInvocation* invocation, gpointer data) {
  // The lock keeps the state alive until this call ends, even if the activated callback destroys
  // the menu meanwhile.
  auto state = static_cast<std::weak_ptr<DbusMenu::State>*>(data)->lock();
  if (!state) return unknown_id(invocation);
  std::string_view name = method;
  if (name == "GetLayout") {
    gint32 parent = 0, depth = -1;
    GVariant* names = nullptr;
    // "@as" hands over a reference of our own, hence the unref once the names are copied.
    g_variant_get(parameters, "(ii@as)", &parent, &depth, &names);
    auto wanted = string_list(names);
    g_variant_unref(names);
    if (!state->has(parent)) return unknown_id(invocation);
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(u@(ia{sv}av))", state->revision, state->layout(parent, depth, wanted)));
  } else if (name == "GetGroupProperties") {
    GVariant* ids = nullptr;
    GVariant* names = nullptr;
    g_variant_get(parameters, "(@ai@as)", &ids, &names);
    auto wanted = string_list(names);
    std::vector<gint32> asked;
    GVariantIter iter;
    gint32 id = 0;
    g_variant_iter_init(&iter, ids);
    while (g_variant_iter_next(&iter, "i", &id)) asked.push_back(id);
    g_variant_unref(ids);
    g_variant_unref(names);
    // No ids asks for every item.
    if (asked.empty()) {
      // The bound is inclusive because the root is asked for too: two items give the ids 0, 1 and
      // 2.
      for (std::size_t i = 0; i <= state->items.size(); ++i) asked.push_back(static_cast<gint32>(i));
    }
    GVariantBuilder out;
    g_variant_builder_init(&out, G_VARIANT_TYPE("a(ia{sv})"));
    for (gint32 each : asked) {
      // Ids that do not exist are left out of the answer rather than failing the whole group.
      if (state->has(each)) g_variant_builder_add(&out, "(i@a{sv})", each, state->properties(each, wanted));
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &out));
  } else if (name == "GetProperty") {
    gint32 id = 0;
    const gchar* property = nullptr;
    g_variant_get(parameters, "(i&s)", &id, &property);
    if (!state->has(id)) return unknown_id(invocation);
    // Filtering by the one name gives a dictionary with one entry or none. A property that this
    // item lacks, such as "label" on the root, therefore shows up as a failed lookup below.
    GVariant* all = state->properties(id, {property});
    GVariant* value = g_variant_lookup_value(all, property, nullptr);
    // The dictionary is still floating; it is sunk and released here, while the value looked up
    // has its own reference.
    g_variant_unref(g_variant_ref_sink(all));
    if (!value) {
      g_dbus_method_invocation_return_error_literal(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                                    "the menu item has no such property");
      return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    g_variant_unref(value);
  } else if (name == "Event" || name == "EventGroup") {
    // Answered first: the chosen action may end the program.
    std::vector<std::string> chosen;
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    // Sorts one event: the root and unknown ids go to the error list, a click on an item is
    // remembered, and other event kinds are accepted without effect. The string ids are copied, so
    // a callback that replaces the items cannot disturb the clicks still to be reported.
    auto take = [&](gint32 id, const gchar* event) {
      if (!state->has(id) || id == 0) {
        g_variant_builder_add(&errors, "i", id);
      } else if (std::string_view(event) == "clicked") {
        chosen.push_back(state->items[static_cast<std::size_t>(id - 1)].id);
      }
    };
    if (name == "Event") {
      gint32 id = 0;
      const gchar* event = nullptr;
      g_variant_get(parameters, "(i&svu)", &id, &event, nullptr, nullptr);
      take(id, event);
      // A single event reports a bad id as a D-Bus error, not in a list, so the builder is emptied
      // unused to free what it holds.
      g_variant_builder_clear(&errors);
      if (!state->has(id) || id == 0) return unknown_id(invocation);
      g_dbus_method_invocation_return_value(invocation, nullptr);
    } else {
      GVariantIter* events = nullptr;
      g_variant_get(parameters, "(a(isvu))", &events);
      gint32 id = 0;
      const gchar* event = nullptr;
      while (g_variant_iter_loop(events, "(i&svu)", &id, &event, nullptr, nullptr)) take(id, event);
      g_variant_iter_free(events);
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
    }
    for (const auto& item : chosen) {
      if (state->activated) state->activated(item);
    }
  } else if (name == "AboutToShow") {
    gint32 id = 0;
    g_variant_get(parameters, "(i)", &id);
    if (!state->has(id)) return unknown_id(invocation);
    // FALSE tells the panel that its layout need not be fetched again before showing; changes are
    // announced by set_items when they happen.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  } else if (name == "AboutToShowGroup") {
    GVariantIter* ids = nullptr;
    g_variant_get(parameters, "(ai)", &ids);
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    gint32 id = 0;
    while (g_variant_iter_next(ids, "i", &id)) {
      if (!state->has(id)) g_variant_builder_add(&errors, "i", id);
    }
    g_variant_iter_free(ids);
    // An empty array has no element to take its type from, so the type is named. The first list
    // stays empty for the same reason that AboutToShow answers FALSE; the second holds the unknown
    // ids.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(@aiai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0), &errors));
  } else {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s", method);
  }
}

GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError** error,
                          gpointer data) {
  // The state may be gone by now; the text direction then falls back to "ltr", and the other
  // properties do not depend on it.
  auto state = static_cast<std::weak_ptr<DbusMenu::State>*>(data)->lock();
  std::string_view name = property;
  if (name == "Version") return g_variant_new_uint32(3);
  if (name == "TextDirection") return g_variant_new_string(state ? text_direction(state->items).c_str() : "ltr");
  if (name == "Status") return g_variant_new_string("normal");
  if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  return nullptr;
}

// The empty third slot means no property setter, in keeping with the read-only properties of the
// interface.
const GDBusInterfaceVTable kVtable = {on_method, on_get_property, nullptr, {}};

bool right_to_left(gunichar c) {
  switch (g_unichar_get_script(c)) {
    case G_UNICODE_SCRIPT_ARABIC:
    case G_UNICODE_SCRIPT_HEBREW:
    case G_UNICODE_SCRIPT_SYRIAC:
    case G_UNICODE_SCRIPT_THAANA:
    case G_UNICODE_SCRIPT_NKO: return true;
    default: return false;
  }
}

}  // namespace

// The first alphabetic character in item order decides for the whole menu; digits, spaces and
// punctuation are passed over. An item "12" followed by one in Hebrew gives "rtl". Without any
// letter the answer is "ltr".
std::string text_direction(const std::vector<TrayMenuItem>& items) {
  for (const auto& item : items) {
    // Stepping through characters is defined for valid UTF-8 only, so a broken text has no say.
    // Validation with a length also refuses an embedded zero byte, so the loop below sees the
    // whole text.
    if (!g_utf8_validate(item.text.data(), static_cast<gssize>(item.text.size()), nullptr)) continue;
    for (const gchar* p = item.text.c_str(); *p; p = g_utf8_next_char(p)) {
      gunichar c = g_utf8_get_char(p);
      if (g_unichar_isalpha(c)) return right_to_left(c) ? "rtl" : "ltr";
    }
  }
  return "ltr";
}

// "save_as" becomes "save__as". Going byte by byte is sound in UTF-8, where an underscore byte
// never occurs inside a longer character.
std::string dbusmenu_label(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '_') out += '_';
    out += c;
  }
  // Bus strings must be UTF-8; a broken text is shown with replacement marks.
  if (!g_utf8_validate(out.data(), static_cast<gssize>(out.size()), nullptr)) {
    gchar* valid = g_utf8_make_valid(out.data(), static_cast<gssize>(out.size()));
    out = valid;
    g_free(valid);
  }
  return out;
}

// Takes a reference of its own on the connection, which the destructor gives back after
// unregistering. Nothing is visible on the bus until publish().
DbusMenu::DbusMenu(GDBusConnection* connection, std::string path, std::function<void(const std::string&)> activated)
    : connection_(G_DBUS_CONNECTION(g_object_ref(connection))), path_(std::move(path)), state_(std::make_shared<State>()) {
  state_->activated = std::move(activated);
}

DbusMenu::~DbusMenu() {
  if (registration_) g_dbus_connection_unregister_object(connection_, registration_);
  g_object_unref(connection_);
}

// Meant to be called once, since registration_ keeps a single id for the destructor to unregister.
// The heap-allocated weak_ptr is the callbacks' user data and belongs to the registration, whose
// free function deletes it. Calls are dispatched in the thread-default main context of the thread
// that publishes.
Result<void> DbusMenu::publish() {
  GError* error = nullptr;
  registration_ = g_dbus_connection_register_object(
      connection_, path_.c_str(), interface_info(), &kVtable, new std::weak_ptr<State>(state_),
      [](gpointer data) { delete static_cast<std::weak_ptr<State>*>(data); }, &error);
  if (!registration_) {
    std::string message = error ? error->message : "the tray menu could not be published";
    if (error) g_error_free(error);
    return make_error(message);
  }
  return {};
}

void DbusMenu::set_items(std::vector<TrayMenuItem> items) {
  state_->items = std::move(items);
  // Raised before the check for a registration, so items set before publish() are already counted
  // in the revision that the first GetLayout returns.
  state_->revision++;
  if (!registration_) return;
  // No destination makes it a broadcast to whoever listens; parent 0 says that the layout changed
  // from the root down.
  g_dbus_connection_emit_signal(connection_, nullptr, path_.c_str(), kInterface, "LayoutUpdated",
                                g_variant_new("(ui)", state_->revision, 0), nullptr);
}

}  // namespace varek::framework
