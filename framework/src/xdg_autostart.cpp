// Start at login on freedesktop desktops: a desktop entry in the user's autostart folder. Its Exec
// line is quoted as desktop entries require, so a program path with spaces or quotes starts as is.
#include "varek/framework/autostart.h"
#include "varek/framework/xdg_folders.h"

#include <glib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace varek::framework {
namespace {

// Writes, removes and reads the desktop entry that starts a program at login. The path from
// autostart_entry_path goes to xdg_autostart together with the name, program and arguments.
// Enabling builds the text through autostart_entry_text, where each argument is first quoted for
// Exec and the finished line is then escaped as a string value; the two steps must keep that
// order. The enabled state is read back from the file on each call, so changes made by other
// programs count. The characters below are those that make an argument need quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// The escapes of a desktop entry's string values, applied after the Exec quoting.
std::string string_value(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  // A leading space would be dropped by readers.
  if (!out.empty() && out.front() == ' ') out.replace(0, 1, "\\s");
  return out;
}

// The length is passed because a string_view need not end in a zero byte; with a length given,
// GLib also refuses text that holds one.
bool is_utf8(std::string_view text) { return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr); }

class XdgAutostart : public Autostart {
public:
  XdgAutostart(std::filesystem::path entry, std::string name, std::filesystem::path program,
               std::vector<std::string> arguments)
      : entry_(std::move(entry)), name_(std::move(name)), program_(std::move(program)), arguments_(std::move(arguments)) {}

  Result<void> enable() override {
    // The text is built first, so a refused path or name leaves the folder and an existing entry
    // untouched.
    auto text = autostart_entry_text(name_, program_, arguments_);
    if (!text) return text.error();
    std::error_code error;
    std::filesystem::create_directories(entry_.parent_path(), error);
    if (error) return make_error(entry_.parent_path().string() + ": " + error.message());
    // Written beside the entry and renamed over it: a reader never sees half an entry.
    GError* failure = nullptr;
    auto flags = static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT | G_FILE_SET_CONTENTS_DURABLE);
    if (!g_file_set_contents_full(entry_.c_str(), text->data(), static_cast<gssize>(text->size()), flags, 0644,
                                  &failure)) {
      std::string message = failure ? failure->message : "the autostart entry could not be written";
      if (failure) g_error_free(failure);
      return make_error(message);
    }
    return {};
  }

  Result<void> disable() override {
    // An entry that is already gone counts as disabled, so a second call succeeds as well.
    if (std::remove(entry_.c_str()) != 0 && errno != ENOENT) {
      return make_error(entry_.string() + ": " + std::strerror(errno));
    }
    return {};
  }

  Result<bool> is_enabled() const override {
    gchar* contents = nullptr;
    gsize length = 0;
    GError* failure = nullptr;
    if (!g_file_get_contents(entry_.c_str(), &contents, &length, &failure)) {
      // Read before the error is freed below. A missing file is the plain answer false, while a
      // file that exists but cannot be read is an error.
      bool missing = failure && g_error_matches(failure, G_FILE_ERROR, G_FILE_ERROR_NOENT);
      std::string message = failure ? failure->message : "the autostart entry could not be read";
      if (failure) g_error_free(failure);
      if (missing) return false;
      return make_error(message);
    }
    bool enabled = autostart_entry_enabled(std::string_view(contents, length));
    g_free(contents);
    return enabled;
  }

private:
  std::filesystem::path entry_;
  std::string name_;
  std::filesystem::path program_;
  std::vector<std::string> arguments_;
};

}  // namespace

// Takes the two environment values as arguments. With no config variable and /home/u as home,
// org.varek.reader gives /home/u/.config/autostart/org.varek.reader.desktop.
Result<std::filesystem::path> autostart_entry_path(const std::string& identifier, const char* xdg_config_home,
                                                   const char* home) {
  auto base = xdg_base_folder(XdgBase::config, xdg_config_home, home);
  if (!base) return base.error();
  return *base / "autostart" / (identifier + ".desktop");
}

Result<std::filesystem::path> autostart_entry_path(const std::string& identifier) {
  auto base = xdg_base_folder(XdgBase::config);
  if (!base) return base.error();
  return *base / "autostart" / (identifier + ".desktop");
}

// Gives the Exec form only: a$b becomes "a\$b", and string_value later doubles the backslash in
// the file. A percent sign is doubled with or without quotes, as a single one starts a field code,
// so 50% becomes 50%%. An empty argument turns into a pair of quotes, or it would vanish from the
// line.
std::string desktop_exec_argument(std::string_view argument) {
  bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
  std::string out;
  if (quote) out += '"';
  for (char c : argument) {
    if (c == '%') {
      out += "%%";
    } else if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  if (quote) out += '"';
  return out;
}

Result<std::string> autostart_entry_text(const std::string& name, const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments) {
  // At login there is no known working folder to resolve a relative path against.
  if (!program.is_absolute()) return make_error("the program path is not absolute: " + program.string());
  std::string exec = desktop_exec_argument(program.string());
  for (const auto& argument : arguments) {
    exec += ' ';
    exec += desktop_exec_argument(argument);
  }
  // The Exec text already holds the arguments, so this one check covers them as well.
  if (!is_utf8(exec) || !is_utf8(name)) {
    return make_error("a desktop entry holds only UTF-8 text, and the program path is not: " + program.string());
  }
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Version=1.5\n";
  text += "Name=";
  text += string_value(name);
  text += "\nExec=";
  text += string_value(exec);
  text += "\n";
  text += "Terminal=false\n";
  text += "X-GNOME-Autostart-enabled=true\n";
  return text;
}

// Text that cannot be parsed, or that lacks the main group, counts as not enabled.
bool autostart_entry_enabled(std::string_view text) {
  GKeyFile* file = g_key_file_new();
  bool enabled = false;
  if (g_key_file_load_from_data(file, text.data(), text.size(), G_KEY_FILE_NONE, nullptr) &&
      g_key_file_has_group(file, "Desktop Entry")) {
    // The absent value answers both for a missing key and for one that is not a boolean, since
    // GLib reports an error for either.
    auto flag = [file](const char* key, bool absent) {
      GError* failure = nullptr;
      gboolean value = g_key_file_get_boolean(file, "Desktop Entry", key, &failure);
      if (failure) {
        g_error_free(failure);
        return absent;
      }
      return value != FALSE;
    };
    // An entry with neither key is enabled; Hidden=true switches it off whatever the other key
    // says.
    enabled = !flag("Hidden", false) && flag("X-GNOME-Autostart-enabled", true);
  }
  g_key_file_free(file);
  return enabled;
}

std::unique_ptr<Autostart> xdg_autostart(std::filesystem::path entry, std::string name,
                                         std::filesystem::path program, std::vector<std::string> arguments) {
  return std::make_unique<XdgAutostart>(std::move(entry), std::move(name), std::move(program), std::move(arguments));
}

}  // namespace varek::framework
