// Installing over an executable in a temporary folder: a package that passes its check replaces the
// target in one rename and the old bytes stay as "<name>.previous"; one that fails leaves the
// folder exactly as it was. The download folder is private to the user.
#include "varek/framework/update_install.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>

namespace varek::framework {
namespace {

namespace fs = std::filesystem;

// Owns a fresh folder for one scope, so each table row starts from an empty one and leaves nothing
// behind even when an assertion returns early.
class TempFolder {
public:
  TempFolder() {
    char pattern[] = "/tmp/varek-install-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  // remove_all deletes a symbolic link itself and does not follow it, so the tests may put links
  // in the folder.
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

private:
  fs::path path_;
};

// The stream is closed at the end of its statement, before the mode is set. Setting the mode
// explicitly makes it exact whatever the process's umask is.
void write_file(const fs::path& path, const std::string& bytes, fs::perms mode) {
  std::ofstream(path, std::ios::binary) << bytes;
  fs::permissions(path, mode);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Bare names in a sorted set compare equal whatever order the directory yields them in. Hidden
// files are listed too, so a leftover temporary file would make a comparison fail.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A check that sees every byte and passes when `pass` holds.
PackageCheck counting_check(std::string& seen, bool pass) {
  // `seen` is captured by reference and must outlive the returned check. Appending makes the
  // result the same whether the package arrives in one piece or in many.
  return PackageCheck{[&seen](const std::uint8_t* data, std::size_t size) { seen.append(reinterpret_cast<const char*>(data), size); },
                      [pass]() -> Result<void> {
                        if (pass) return {};
                        return make_error("the update package's signature does not verify");
                      }};
}

TEST(UpdateInstall, ReplacesOnlyAfterThePackagePassed) {
  struct Case { const char* name; bool pass; bool had_previous; };
  const Case cases[] = {
      {"a package that passes", true, false},
      {"a package that passes, an older previous replaced", true, true},
      {"a package that fails", false, false},
      {"a package that fails, the older previous kept", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The package lies in a folder of its own, so the listing of `app` shows only what the
    // installation itself does there.
    TempFolder app, downloads;
    fs::path target = app.path() / "varek-reader";
    write_file(target, "old executable", fs::perms(0755));
    if (c.had_previous) write_file(app.path() / "varek-reader.previous", "older executable", fs::perms(0755));
    fs::path package = downloads.path() / "package.download";
    // The package is 0600 and the old target 0755, so the mode expected after the installation
    // cannot be one merely carried over from the package.
    write_file(package, "new executable", fs::perms(0600));
    // Taken after the optional older previous is written, so the same comparison serves the
    // failing rows with and without it.
    auto before = names_in(app.path());

    std::string seen;
    auto done = install_executable(package, target, counting_check(seen, c.pass));
    // Checked for both outcomes: the package must go through the check completely and exactly
    // once, even when the verdict is a refusal.
    EXPECT_EQ(seen, "new executable");
    if (c.pass) {
      ASSERT_TRUE(done) << done.error_text();
      EXPECT_EQ(read_file(target), "new executable");
      EXPECT_EQ(read_file(app.path() / "varek-reader.previous"), "old executable");
      EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0755));
      // The exact set proves that no temporary name remains beside the target and its previous
      // copy.
      EXPECT_EQ(names_in(app.path()), (std::set<std::string>{"varek-reader", "varek-reader.previous"}));
    } else {
      ASSERT_FALSE(done);
      // The check's own error text must reach the caller unchanged.
      EXPECT_EQ(done.error_text(), "the update package's signature does not verify");
      EXPECT_EQ(read_file(target), "old executable");
      EXPECT_EQ(names_in(app.path()), before);
      if (c.had_previous) {
        EXPECT_EQ(read_file(app.path() / "varek-reader.previous"), "older executable");
      }
    }
  }
}

TEST(UpdateInstall, AMissingPackageChangesNothing) {
  TempFolder app;
  fs::path target = app.path() / "varek-reader";
  write_file(target, "old executable", fs::perms(0755));
  std::string seen;
  // The check is told to pass, so only the absent package can cause the failure.
  EXPECT_FALSE(install_executable(app.path() / "absent", target, counting_check(seen, true)));
  EXPECT_EQ(names_in(app.path()), std::set<std::string>{"varek-reader"});
}

TEST(UpdateInstall, DownloadFolderIsPrivate) {
  // `before` arranges what stands at "updates" in the data folder before the call, and `accepted`
  // says whether the call may use it.
  struct Case { const char* name; std::function<void(const fs::path&)> before; bool accepted; };
  const Case cases[] = {
      {"created when missing", [](const fs::path&) {}, true},
      {"an open folder is closed to others", [](const fs::path& data) {
         fs::create_directory(data / "updates");
         fs::permissions(data / "updates", fs::perms(0755));
       }, true},
      {"a symbolic link is refused", [](const fs::path& data) {
         fs::create_directory(data / "elsewhere");
         fs::create_directory_symlink(data / "elsewhere", data / "updates");
       }, false},
      {"a file is refused", [](const fs::path& data) { write_file(data / "updates", "", fs::perms(0600)); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder data;
    c.before(data.path());
    auto folder = prepare_update_folder(data.path());
    ASSERT_EQ(folder.has_value(), c.accepted);
    if (!c.accepted) continue;
    struct stat info {};
    // lstat does not follow a link, so the directory test below is about the returned path itself
    // and not about something it points to.
    ASSERT_EQ(::lstat(folder->c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask 07777 covers the set-id and sticky bits as well as the permissions, so the folder
    // that began as 0755 must end as exactly 0700.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    // The result carries an open descriptor that the caller has to close, along with the file's
    // path.
    auto file = create_private_file(*folder, ".download");
    ASSERT_TRUE(file) << file.error_text();
    ::close(file->fd);
    EXPECT_EQ(fs::status(file->path).permissions() & fs::perms::all, fs::perms(0600));
  }
}

// The note a rolled-back update leaves is read once: it is gone afterwards, whatever it held, and
// only a plain file's text that looks like a version is answered.
TEST(UpdateInstall, FailedUpdateNoteIsTakenOnce) {
  // `make` receives the path where the note belongs and puts the row's content there; `version` is
  // the answer of the first call.
  struct Case { const char* name; std::function<void(const fs::path& note)> make; std::optional<std::string> version; };
  const Case cases[] = {
      {"no note", [](const fs::path&) {}, std::nullopt},
      {"the note as the restart writes it", [](const fs::path& note) { write_file(note, "1.2.0\n", fs::perms(0644)); }, "1.2.0"},
      {"white space around", [](const fs::path& note) { write_file(note, " \t1.3.0-beta.1+7 \r\n", fs::perms(0644)); }, "1.3.0-beta.1+7"},
      {"an empty note", [](const fs::path& note) { write_file(note, "", fs::perms(0644)); }, std::nullopt},
      {"text that is no version", [](const fs::path& note) { write_file(note, "<b>1.2</b>\n", fs::perms(0644)); }, std::nullopt},
      {"an overlong note", [](const fs::path& note) { write_file(note, std::string(300, '1'), fs::perms(0644)); }, std::nullopt},
      {"a symbolic link is not followed", [](const fs::path& note) {
         write_file(note.parent_path() / "elsewhere", "1.2.0\n", fs::perms(0644));
         fs::create_symlink(note.parent_path() / "elsewhere", note);
       }, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder data;
    fs::path note = failed_update_note(data.path());
    EXPECT_EQ(note, data.path() / "updates" / "failed-update");
    // The folder exists in every row, so "no note" means an empty update folder. The case without
    // the folder follows the loop.
    fs::create_directory(data.path() / "updates");
    c.make(note);
    EXPECT_EQ(take_failed_update(data.path()), c.version);
    // symlink_status looks at the entry itself. Plain exists on the path would follow a link, and
    // a dangling one left behind would pass as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(note)));
    // The second call finds nothing even in the rows whose first call answered a version.
    EXPECT_EQ(take_failed_update(data.path()), std::nullopt);
  }
  // The data folder without its update folder, as before any update.
  TempFolder bare;
  EXPECT_EQ(take_failed_update(bare.path()), std::nullopt);
  // Asking for the note must not create the update folder as a side effect.
  EXPECT_TRUE(fs::is_empty(bare.path()));
}

}  // namespace
}  // namespace varek::framework
