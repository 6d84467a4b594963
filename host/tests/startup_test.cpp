// Start-up without a display: the minimized flag, and setup_app against a real temporary folder
// (the folder and app.db created, state registered, the window shown or left hidden).
#include <gtest/gtest.h>

#include <fstream>

#include "fake_app.h"
#include "varek/host/app.h"
#include "varek/host/clipboard_state.h"
#include "varek/host/db_state.h"

using namespace varek;
using namespace varek::host;
using varek::host::testing::FakeServices;

namespace {
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    // The object's address keeps folders that exist at the same time in one process apart.
    path = std::filesystem::temp_directory_path() /
           ("varek-startup-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    // An address can come round again, in a later loop pass or a later run, so anything left under
    // the same name is cleared first. Otherwise a test could find an old app.db and take it for a
    // new one.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
};
}  // namespace

TEST(Startup, MinimizedArgument) {
  struct Case {
    std::vector<std::string> arguments;
    bool minimized;
  };
  // The flag counts in any position, even the first, but only as a whole argument in exactly this
  // spelling. "--minimized" has 11 characters, so the length 12 in the last case keeps a trailing
  // NUL, which must make it a different argument.
  const Case cases[] = {
      {{"varek-reader", "--minimized"}, true},
      {{"varek-reader", "--other", "--minimized", "x"}, true},
      {{"--minimized"}, true},
      {{"varek-reader"}, false},
      {{"varek-reader", "--Minimized"}, false},
      {{"varek-reader", "-minimized"}, false},
      {{"varek-reader", "--minimized=1"}, false},
      {{"varek-reader", "--minimized "}, false},
      {{"varek-reader", std::string("--minimized\0", 12)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    EXPECT_EQ(has_minimized_arg(c.arguments), c.minimized);
  }
}

TEST(Startup, SetupPreparesDataAndShowsTheWindow) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    bool main_window;
    std::size_t show_requests;
  };
  // A show request is expected only when there is a main window and the flag is absent. Having no
  // main window is not an error: setup must still succeed and register its state.
  const Case cases[] = {
      {"shown", {"varek-reader"}, true, 1},
      {"kept hidden", {"varek-reader", "--minimized"}, true, 0},
      {"no main window", {"varek-reader"}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so the app.db found below was made by this call. It is
    // declared before services and therefore outlives the test's hold on them, and on the state
    // registered there.
    TempFolder temp;
    auto services = std::make_shared<FakeServices>();
    // Neither "deep" nor the folder below it exists yet, so setup has to create both levels.
    services->data_dir = temp.path / "deep" / "org.varek.reader";
    services->arguments = c.arguments;
    services->with_main_window = c.main_window;
    auto done = setup_app(framework::AppHandle(services));
    ASSERT_TRUE(done) << done.error_text();
    EXPECT_TRUE(std::filesystem::is_regular_file(services->data_dir / "app.db"));
    EXPECT_NE(services->registry.get<DbState>(), nullptr);
    EXPECT_NE(services->registry.get<ClipboardState>(), nullptr);
    EXPECT_EQ(services->requests.size(), c.show_requests);
    // Without an expected request the list is empty and has no first entry to look at.
    if (c.show_requests) {
      EXPECT_EQ(services->requests[0].second, framework::WindowRequest::show);
    }
  }
}

TEST(Startup, SetupFailuresRegisterNothing) {
  TempFolder temp;
  const std::string content = "plain words, not a database at all, long enough to be read as a header";
  struct Case {
    const char* name;
    std::filesystem::path data_dir;
    std::filesystem::path file;  // written with `content` before setup
    const char* error;
  };
  // The second case puts a file where the data folder should be, the third a file of plain words
  // where app.db should be. The subfolders a and b keep them from meeting in the shared temp
  // folder. An empty file path means that nothing is written beforehand or compared afterwards.
  const Case cases[] = {
      {"no data folder", {}, {}, "unknown path"},
      {"a file at the folder path", temp.path / "a" / "org.varek.reader", temp.path / "a" / "org.varek.reader",
       "Not a directory"},
      {"not a database", temp.path / "b" / "org.varek.reader", temp.path / "b" / "org.varek.reader" / "app.db",
       "file is not a database"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.file.empty()) {
      // Only the parent is made. In the second case that leaves the folder path itself free to
      // become a file; in the third the parent is the data folder.
      std::filesystem::create_directories(c.file.parent_path());
      std::ofstream(c.file, std::ios::binary) << content;
    }
    auto services = std::make_shared<FakeServices>();
    services->data_dir = c.data_dir;
    auto done = setup_app(framework::AppHandle(services));
    ASSERT_FALSE(done);
    // A search and not an equality, so the message may carry more around the expected words, such
    // as a path.
    EXPECT_NE(done.error_text().find(c.error), std::string::npos) << done.error_text();
    // This holds even for the case that fails as late as the database, so no state may be
    // registered before app.db has been opened and accepted.
    EXPECT_EQ(services->registry.get<DbState>(), nullptr);
    EXPECT_EQ(services->registry.get<ClipboardState>(), nullptr);
    EXPECT_TRUE(services->requests.empty());
    if (!c.file.empty()) {
      std::ifstream in(c.file, std::ios::binary);
      // A failed start must leave the user's file exactly as it was, not replace or repair it.
      EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), content);
    }
  }
}
