// Start at login: an entry in the desktop's autostart folder that starts this program, with its
// launch arguments, when the user logs in.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "varek/framework/result.h"

namespace varek::framework {

class Autostart {
public:
  virtual ~Autostart() = default;
  virtual Result<void> enable() = 0;
  // Removes the entry; no entry is no error.
  virtual Result<void> disable() = 0;
  // False without an entry and for an entry the desktop is told to skip (Hidden=true).
  virtual Result<bool> is_enabled() const = 0;
};

// $XDG_CONFIG_HOME (or $HOME/.config)/autostart/<identifier>.desktop; "unknown path" when neither
// variable gives an absolute folder.
Result<std::filesystem::path> autostart_entry_path(const std::string& identifier, const char* xdg_config_home,
                                                   const char* home);
// The same, read from this process's environment.
Result<std::filesystem::path> autostart_entry_path(const std::string& identifier);

// One argument of an Exec line: quoted in double quotes when it holds a reserved character, "%"
// doubled; still to be escaped as a string value (autostart_entry_text does both).
std::string desktop_exec_argument(std::string_view argument);

// The whole entry: an application named `name` whose Exec line runs `program` with `arguments`.
// Fails when a text is not UTF-8, which a desktop entry cannot hold.
Result<std::string> autostart_entry_text(const std::string& name, const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments);

// Whether an entry's text starts the program at login: not when its [Desktop Entry] group says
// Hidden=true or X-GNOME-Autostart-enabled=false.
bool autostart_entry_enabled(std::string_view text);

// The autostart entry at `entry` for `program` with `arguments`, written atomically.
std::unique_ptr<Autostart> xdg_autostart(std::filesystem::path entry, std::string name,
                                         std::filesystem::path program, std::vector<std::string> arguments);

}  // namespace varek::framework
