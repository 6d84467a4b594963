// Start at login: where the entry goes, an Exec line that GLib's own desktop-entry reading turns
// back into the same program path and arguments, and enable, disable and is_enabled on real files.
#include "varek/framework/autostart.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace varek::framework {
namespace {

// Gives a test its own directory under the system's temporary folder, so tests that write files
// meet neither each other nor a user's real autostart entries. The destructor removes it, also
// when a failed ASSERT leaves the test early.
class TempFolder {
public:
  TempFolder() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and path_ is
    // set only after the call, once pattern holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "varek-autostart-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    // The overload taking an error_code reports a failed removal through it instead of throwing.
    // An exception leaving a destructor would end the test program.
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

// A file that cannot be opened gives an empty string, not an error. A check that some word is
// absent therefore passes on a missing file too, so the caller has to establish first that the
// file is there.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // next line of a test can read the text back.
  std::ofstream(path) << text;
}

// What a desktop does with the entry: the string value unescaped by GKeyFile, "%%" made "%", and
// the quoting undone as GLib does before it starts the program.
std::vector<std::string> exec_argv(const std::string& entry) {
  GKeyFile* file = g_key_file_new();
  EXPECT_TRUE(g_key_file_load_from_data(file, entry.data(), entry.size(), G_KEY_FILE_NONE, nullptr));
  // The string returned is a newly allocated copy, which is why the key file can be freed before
  // it is read, and why it needs its own g_free. A missing key gives null, which becomes an empty
  // line and then an empty argument list, so the caller's comparison fails without a crash.
  gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
  g_key_file_free(file);
  std::string line = exec ? exec : "";
  g_free(exec);
  // One sign of the pair is erased and the search goes on behind the one kept, so that one is not
  // paired again: "%%%%" becomes "%%%", then "%%". Searching from the same place would reduce it
  // to a single "%".
  for (std::size_t at = line.find("%%"); at != std::string::npos; at = line.find("%%", at + 1)) line.erase(at, 1);
  gchar** argv = nullptr;
  std::vector<std::string> out;
  // If the line cannot be parsed, argv is not filled in and out stays empty, which no expected
  // argument list here matches.
  if (g_shell_parse_argv(line.c_str(), nullptr, &argv, nullptr)) {
    for (gchar** a = argv; *a; ++a) out.emplace_back(*a);
    g_strfreev(argv);
  }
  return out;
}

TEST(Autostart, EntryPath) {
  struct Case { const char* name; const char* config; const char* home; const char* path; };
  const Case cases[] = {
      {"XDG_CONFIG_HOME", "/x/config", "/home/u", "/x/config/autostart/org.varek.reader.desktop"},
      {"HOME without XDG_CONFIG_HOME", nullptr, "/home/u", "/home/u/.config/autostart/org.varek.reader.desktop"},
      {"an empty XDG_CONFIG_HOME counts as unset", "", "/home/u", "/home/u/.config/autostart/org.varek.reader.desktop"},
      {"a relative XDG_CONFIG_HOME is ignored", "config", "/home/u", "/home/u/.config/autostart/org.varek.reader.desktop"},
      {"neither", nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both environment values are passed in as arguments, null standing for an unset variable, so
    // the rows need no change to the real environment of the test process.
    auto path = autostart_entry_path("org.varek.reader", c.config, c.home);
    if (c.path) {
      ASSERT_TRUE(path) << path.error_text();
      EXPECT_EQ(path->string(), c.path);
    } else {
      ASSERT_FALSE(path);
      EXPECT_EQ(path.error_text(), "unknown path");
    }
  }
}

TEST(Autostart, ExecLineStartsTheSameProgram) {
  struct Case { const char* name; const char* program; const char* exec; };
  const Case cases[] = {
      {"a plain path stays unquoted", "/usr/bin/varek-reader", "/usr/bin/varek-reader --minimized"},
      {"a space is quoted", "/opt/Varek Reader/varek-reader", "\"/opt/Varek Reader/varek-reader\" --minimized"},
      // Each escape's backslash is itself escaped in the string value.
      {"quote, dollar and backtick are escaped inside the quotes", "/opt/a\"b$c`d/varek",
       "\"/opt/a\\\\\"b\\\\$c\\\\`d/varek\" --minimized"},
      // Escaped once for the quoting, and again as a string value: four backslashes.
      {"a backslash", "/opt/back\\slash/varek", "\"/opt/back\\\\\\\\slash/varek\" --minimized"},
      {"a percent sign is doubled", "/opt/100%/varek", "/opt/100%%/varek --minimized"},
      {"a single quote is quoted", "/opt/it's/varek", "\"/opt/it's/varek\" --minimized"},
      {"shell characters are quoted", "/opt/a;b&c|d>e<f~g*h?i#j(k)/varek",
       "\"/opt/a;b&c|d>e<f~g*h?i#j(k)/varek\" --minimized"},
      {"Uyghur letters need nothing", "/home/u/ۋارېك/varek", "/home/u/ۋارېك/varek --minimized"},
      {"a tab is quoted and escaped", "/opt/a\tb/varek", "\"/opt/a\\tb/varek\" --minimized"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto entry = autostart_entry_text("Varek Lumo", c.program, {"--minimized"});
    ASSERT_TRUE(entry) << entry.error_text();
    // The newlines on both sides pin the whole line: a key that merely ends in Exec, or anything
    // after the last argument, would not match.
    EXPECT_NE(entry->find(std::string("\nExec=") + c.exec + "\n"), std::string::npos) << *entry;
    // Follows the escaping backwards. For the backslash row, four backslashes in the file become
    // two when the string value is read and one when the quoting is undone, which is the path
    // given at the start.
    EXPECT_EQ(exec_argv(*entry), (std::vector<std::string>{c.program, "--minimized"}));
  }
}

TEST(Autostart, EntryRefusals) {
  struct Case { const char* name; std::string program; };
  const Case cases[] = {
      {"a relative program path", "build/varek-reader"},
      {"a path that is not UTF-8", "/opt/\xff\xfe/varek-reader"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(autostart_entry_text("Varek Lumo", c.program, {"--minimized"}));
  }
}

TEST(Autostart, EntryEnabled) {
  auto ours = autostart_entry_text("Varek Lumo", "/usr/bin/varek-reader", {"--minimized"});
  // The table below dereferences ours for its first row, so the test has to stop here if no text
  // was made.
  ASSERT_TRUE(ours);
  // Ends in a newline and inside the Desktop Entry group, so a row can append one key and differ
  // from a working entry by that key alone.
  const std::string base = "[Desktop Entry]\nType=Application\nName=Varek Lumo\nExec=/usr/bin/varek-reader\n";
  struct Case { const char* name; std::string text; bool enabled; };
  const Case cases[] = {
      {"the entry we write", *ours, true},
      {"Hidden=true turns it off", base + "Hidden=true\n", false},
      {"Hidden=false leaves it on", base + "Hidden=false\n", true},
      {"the desktop's own switch turned off", base + "X-GNOME-Autostart-enabled=false\n", false},
      {"no Desktop Entry group", "[Something Else]\nExec=/bin/true\n", false},
      {"not a key file", "this is not an entry", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(autostart_entry_enabled(c.text), c.enabled);
  }
}

TEST(Autostart, EnableDisableOnDisk) {
  TempFolder folder;
  auto entry = folder.path() / "config" / "autostart" / "org.varek.reader.desktop";
  auto autostart = xdg_autostart(entry, "Varek Lumo", "/opt/Varek Reader/varek-reader", {"--minimized"});

  // The result has two layers: whether the state could be read, and the state itself. A missing
  // entry is a successful read of false, hence the check of off before *off.
  auto off = autostart->is_enabled();
  ASSERT_TRUE(off) << off.error_text();
  EXPECT_FALSE(*off);
  EXPECT_TRUE(autostart->disable()) << "disabling what is not there is no error";

  ASSERT_TRUE(autostart->enable());
  EXPECT_TRUE(*autostart->is_enabled());
  EXPECT_EQ(exec_argv(read_file(entry)), (std::vector<std::string>{"/opt/Varek Reader/varek-reader", "--minimized"}));
  ASSERT_TRUE(autostart->enable()) << "enabling twice";
  // Counts what the folder holds, with a default-made iterator as the end. Exactly one means that
  // neither a second entry nor a leftover working file remains after enabling twice.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(entry.parent_path()), {}), 1)
      << "only the entry is left in the folder";

  ASSERT_TRUE(autostart->disable());
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_FALSE(*autostart->is_enabled());

  // An entry the user hid is off, and enabling replaces it with ours.
  write_file(entry, "[Desktop Entry]\nType=Application\nName=Varek Lumo\nExec=/usr/bin/varek-reader\nHidden=true\n");
  EXPECT_FALSE(*autostart->is_enabled());
  ASSERT_TRUE(autostart->enable());
  EXPECT_TRUE(*autostart->is_enabled());
  // The check before this one has shown that the entry exists and is on, so finding no "Hidden"
  // here means that the user's text was replaced, not that the file is missing.
  EXPECT_EQ(read_file(entry).find("Hidden"), std::string::npos);
}

TEST(Autostart, FailuresAreReported) {
  TempFolder folder;
  // A file where the autostart folder should be: no file mode involved, so it fails for root too.
  write_file(folder.path() / "autostart", "not a folder");
  auto entry = folder.path() / "autostart" / "org.varek.reader.desktop";
  auto autostart = xdg_autostart(entry, "Varek Lumo", "/usr/bin/varek-reader", {"--minimized"});
  auto enabled = autostart->enable();
  ASSERT_FALSE(enabled);
  EXPECT_NE(enabled.error_text().find("autostart"), std::string::npos) << enabled.error_text();
  // Tests the result itself, not the bool inside it: with a plain file in the folder's place, the
  // state cannot be read, which must differ from a readable "off".
  EXPECT_FALSE(autostart->is_enabled());
  EXPECT_FALSE(autostart->disable());
}

}  // namespace
}  // namespace varek::framework
