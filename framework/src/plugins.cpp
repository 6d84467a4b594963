// The framework's plugins: the current window and events (every page has them) and the file dialogs.
#include <gtk/gtk.h>

#include "bootstrap_script.h"
#include "core_plugins.h"
#include "varek/framework/command_args.h"

namespace varek::framework {
namespace {

// The window plugin acts on the window whose page called it.
class WindowPlugin : public Plugin {
public:
  std::string name() const override { return "window"; }
  // Returns false, with the responder untouched, when the command is not one of this plugin's.
  // Once the command is recognised the result is true even if the request fails, since the failure
  // has then been answered through reject.
  bool handle(const AppHandle& app, const std::string& label, const std::string& command, const Invocation&,
              std::shared_ptr<Responder> responder) override {
    // Built on the first call and shared by later ones. A command missing from this map is not
    // handled, so a new window command needs an entry here as well as a WindowRequest value.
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
    // The call is const, so a copy gets the bare command as its name before CommandArgs reads from
    // it.
    Invocation named = call;
    named.name = command;
    CommandArgs args(named);
    auto event = args.text("event");
    // The comma operator rejects first and then yields true: a bad argument is still a handled
    // command.
    if (!event) return responder->reject(event.error_text()), true;
    if (!is_valid_event_name(*event)) {
      responder->reject("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
      return true;
    }
    // Both keys carry the same number. Listening with handler 7 resolves to 7, and unlisten passes
    // that 7 back as eventId to remove the same listener.
    const char* id_key = command == "listen" ? "handler" : "eventId";
    auto id = call.args.find(id_key);
    // The missing-key test has to come first, because dereferencing the end iterator is undefined.
    // A JSON 7 passes, while 7.0 and "7" are rejected with a description of the value found.
    if (id == call.args.end() || !id->is_number_integer()) {
      responder->reject(std::string("invalid args `") + id_key + "` for command `" + command +
                        "`: " + (id == call.args.end() ? "command " + command + " missing required key " + id_key
                                                        : "invalid type: " + describe_json_value(*id) + ", expected u32"));
      return true;
    }
    long long handler = id->get<long long>();
    bool listening = command == "listen";
    auto done = listening ? app.services().add_listener(label, *event, handler)
                          : app.services().remove_listener(label, *event, handler);
    if (!done) return responder->reject(done.error_text()), true;
    responder->resolve(listening ? nlohmann::json(handler) : nlohmann::json(nullptr));
    return true;
  }
};

// The save and open dialogs: GTK's file chooser. Every path the save dialog returns is recorded as a
// save grant, the only paths an export may write; every path the open dialog returns as an open
// grant, the only files a restore may read. The two sets stay apart: choosing a file to read does
// not let the page write it.
class DialogPlugin : public Plugin {
public:
  std::string name() const override { return "dialog"; }
  // Returns true as soon as the dialog is shown. The responder is answered later, from the
  // response handler, when the user has chosen or cancelled.
  bool handle(const AppHandle& app, const std::string& label, const std::string& command, const Invocation& call,
              std::shared_ptr<Responder> responder) override {
    if (command != "save" && command != "open") return false;
    // Options may sit under an "options" object or directly among the arguments. The pointer
    // refers into the call's own data, so it is used only before this method returns and is not
    // kept in Pending.
    const nlohmann::json* options = &call.args;
    if (auto nested = call.args.find("options"); nested != call.args.end() && nested->is_object()) options = &*nested;
    bool saving = command == "save";
    std::string title = saving ? "Save" : "Open";
    if (auto it = options->find("title"); it != options->end() && it->is_string()) title = it->get<std::string>();

    // The null labels select GTK's default button texts. The reference returned here is owned by
    // this code and is held until the response handler drops it.
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        title.c_str(), static_cast<GtkWindow*>(app.services().native_window(label)), saving ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
        nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    if (saving) {
      prepare_save(chooser, *options);
    } else {
      add_filters(chooser, *options);
    }
    // Carries what the answer needs beyond the end of handle. It is allocated with new because the
    // signal takes a raw pointer, and the response handler deletes it.
    struct Pending {
      AppHandle app;
      std::shared_ptr<Responder> responder;
      bool saving;
    };
    auto* pending = new Pending{app, std::move(responder), saving};
    // The unary plus turns the lambda into a plain function pointer, which G_CALLBACK needs. Such
    // a lambda cannot capture, so its state arrives through the data pointer.
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
                       auto* p = static_cast<Pending*>(data);
                       // A cancelled or closed dialog gives null, and so does an accepted choice
                       // that has no local path. Both resolve to null rather than reject, so the
                       // page sees "nothing chosen" and not an error.
                       gchar* file = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d))
                                                                     : nullptr;
                       if (file) {
                         (p->saving ? p->app.save_grants() : p->app.open_grants()).record(file);
                         p->responder->resolve(std::string(file));
                         g_free(file);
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

private:
  static void prepare_save(GtkFileChooser* chooser, const nlohmann::json& options) {
    // Set ahead of the early return below, so the overwrite question is asked even when no path is
    // suggested.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    std::string suggested;
    if (auto it = options.find("defaultPath"); it != options.end() && it->is_string()) suggested = it->get<std::string>();
    if (suggested.empty()) return;
    std::filesystem::path path(suggested);
    // With "/data/out/backup.json" the dialog opens in /data/out if that folder exists and offers
    // the name backup.json. If the folder is missing, or the path is a bare name, only the name is
    // offered.
    if (path.has_parent_path() && std::filesystem::is_directory(path.parent_path())) {
      gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
    }
    gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
  }

  // Filters as [{"name": "Backup", "extensions": ["json"]}]; the first one shows at first.
  static void add_filters(GtkFileChooser* chooser, const nlohmann::json& options) {
    auto filters = options.find("filters");
    if (filters == options.end() || !filters->is_array()) return;
    for (const auto& given : *filters) {
      // Malformed entries are skipped one by one, so the dialog still opens with the remaining
      // filters.
      if (!given.is_object()) continue;
      auto extensions = given.find("extensions");
      if (extensions == given.end() || !extensions->is_array()) continue;
      // Created only after the entry's checks, since the new filter has a floating reference that
      // the chooser takes over when it is added below.
      GtkFileFilter* filter = gtk_file_filter_new();
      if (auto name = given.find("name"); name != given.end() && name->is_string()) {
        gtk_file_filter_set_name(filter, name->get<std::string>().c_str());
      }
      for (const auto& extension : *extensions) {
        // Appended, not "*." + text: GCC 12 at -O3 warns falsely (-Wrestrict) on that operator+.
        if (!extension.is_string()) continue;
        // "json" becomes "*.json" and "tar.gz" becomes "*.tar.gz", so extensions are given without
        // a leading dot.
        std::string pattern = "*.";
        pattern.append(extension.get<std::string>());
        gtk_file_filter_add_pattern(filter, pattern.c_str());
      }
      gtk_file_chooser_add_filter(chooser, filter);
    }
  }
};

}  // namespace

std::unique_ptr<Plugin> window_plugin() { return std::make_unique<WindowPlugin>(); }
std::unique_ptr<Plugin> event_plugin() { return std::make_unique<EventPlugin>(); }
std::unique_ptr<Plugin> dialog_plugin() { return std::make_unique<DialogPlugin>(); }

}  // namespace varek::framework
