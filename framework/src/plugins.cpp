// The framework's plugins: the current window and events (every page has them) and the save dialog.
#include <gtk/gtk.h>

#include "bootstrap_script.h"
#include "gtk_app.h"
#include "varek/framework/command_args.h"

namespace varek::framework {
namespace {

// The window plugin acts on the window whose page called it.
class WindowPlugin : public Plugin {
public:
  std::string name() const override { return "window"; }
  bool handle(const AppHandle& app, const std::string& label, const std::string& command, const Invocation&,
              std::shared_ptr<Responder> responder) override {
    static const std::map<std::string, WindowRequest> requests = {
        {"show", WindowRequest::show},      {"unminimize", WindowRequest::unminimize},
        {"set_focus", WindowRequest::set_focus}, {"hide", WindowRequest::hide},
        {"destroy", WindowRequest::destroy},
    };
    auto it = requests.find(command);
    if (it == requests.end()) return false;
    auto done = app.services().window_request(label, it->second);
    if (done) {
      responder->resolve(nullptr);
    } else {
      responder->reject(done.error_text());
    }
    return true;
  }
};

class EventPlugin : public Plugin {
public:
  std::string name() const override { return "event"; }
  bool handle(const AppHandle& app, const std::string& label, const std::string& command, const Invocation& call,
              std::shared_ptr<Responder> responder) override {
    if (command != "listen" && command != "unlisten") return false;
    auto* gtk_app = dynamic_cast<GtkApp*>(&app.services());
    WindowEntry* entry = gtk_app ? gtk_app->window(label) : nullptr;
    Invocation named = call;
    named.name = command;
    CommandArgs args(named);
    auto event = args.text("event");
    if (!event) return responder->reject(event.error_text()), true;
    if (!is_valid_event_name(*event)) {
      responder->reject("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
      return true;
    }
    const char* id_key = command == "listen" ? "handler" : "eventId";
    auto id = call.args.find(id_key);
    if (id == call.args.end() || !id->is_number_integer()) {
      responder->reject(std::string("invalid args `") + id_key + "` for command `" + command +
                        "`: " + (id == call.args.end() ? "command " + command + " missing required key " + id_key
                                                        : "invalid type: " + describe_json_value(*id) + ", expected u32"));
      return true;
    }
    if (!entry) return responder->reject("window not found"), true;
    if (command == "listen") {
      entry->listeners[*event].insert(id->get<long long>());
      responder->resolve(id->get<long long>());
    } else {
      entry->listeners[*event].erase(id->get<long long>());
      responder->resolve(nullptr);
    }
    return true;
  }
};

// The save dialog: GTK's file chooser with the suggested name; every chosen path is recorded as
// a save grant, the only paths an export may write to.
class DialogPlugin : public Plugin {
public:
  std::string name() const override { return "dialog"; }
  bool handle(const AppHandle& app, const std::string& label, const std::string& command, const Invocation& call,
              std::shared_ptr<Responder> responder) override {
    if (command != "save") return false;
    const nlohmann::json* options = &call.args;
    if (auto nested = call.args.find("options"); nested != call.args.end() && nested->is_object()) options = &*nested;
    std::string suggested;
    if (auto it = options->find("defaultPath"); it != options->end() && it->is_string()) suggested = it->get<std::string>();
    std::string title = "Save";
    if (auto it = options->find("title"); it != options->end() && it->is_string()) title = it->get<std::string>();

    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title.c_str(), native_window(app, label),
                                                               GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!suggested.empty()) {
      std::filesystem::path path(suggested);
      if (path.has_parent_path() && std::filesystem::is_directory(path.parent_path())) {
        gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
      }
      gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
    }
    struct Pending {
      AppHandle app;
      std::shared_ptr<Responder> responder;
    };
    auto* pending = new Pending{app, std::move(responder)};
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
                       auto* p = static_cast<Pending*>(data);
                       if (response == GTK_RESPONSE_ACCEPT) {
                         gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d));
                         if (file) {
                           p->app.save_grants().record(file);
                           p->responder->resolve(std::string(file));
                           g_free(file);
                         } else {
                           p->responder->resolve(nullptr);
                         }
                       } else {
                         p->responder->resolve(nullptr);
                       }
                       delete p;
                       g_object_unref(d);
                     }),
                     pending);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
    return true;
  }
};

}  // namespace

std::unique_ptr<Plugin> window_plugin() { return std::make_unique<WindowPlugin>(); }
std::unique_ptr<Plugin> event_plugin() { return std::make_unique<EventPlugin>(); }
std::unique_ptr<Plugin> dialog_plugin() { return std::make_unique<DialogPlugin>(); }

}  // namespace varek::framework
