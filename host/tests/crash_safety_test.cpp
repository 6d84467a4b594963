// Killing the writer at random moments: app.db stays whole, every acknowledged put is there, and
// no book file under its final name is partial. The writer is a forked child with its own
// connection, killed with SIGKILL while it streams record puts and book files.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "test_support.h"
#include "varek/host/commands.h"

namespace varek::host {
namespace {

using testing::FixedAppPaths;
using testing::TempFolder;

constexpr const char* kBookId = "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b";

// A book whose bytes say how long they are and which version they belong to, so that a partial
// file shows itself: "%PDF-" then "<version> <size>\n", then filler derived from the version.
Bytes book_version(std::uint32_t version) {
  std::size_t size = 256 * 1024 + (version % 7) * 65536;
  std::string header = "%PDF-" + std::to_string(version) + " " + std::to_string(size) + "\n";
  Bytes data(size);
  std::copy(header.begin(), header.end(), data.begin());
  for (std::size_t i = header.size(); i < size; ++i) {
    data[i] = static_cast<std::uint8_t>((i * 31 + version) & 0xff);
  }
  return data;
}

// Reports each finished put on the pipe as one line: "r <n>" for record n, "f <v>" for file v.
[[noreturn]] void run_writer(const std::filesystem::path& folder, int report) {
  sqlite3* connection = testing::open_connection(folder / "app.db");
  if (!apply_app_schema(connection)) _exit(2);
  DbState db(connection);
  FixedAppPaths app(folder);
  for (std::uint32_t n = 1;; ++n) {
    std::string key = "record-" + std::to_string(n);
    if (!store_put(db, "reading_sessions", key, "{\"n\":" + std::to_string(n) + "}")) _exit(3);
    std::string line = "r " + std::to_string(n) + "\n";
    if (n % 5 == 0) {
      if (!file_put(app, kBookId, book_version(n), "pdf")) _exit(4);
      line += "f " + std::to_string(n) + "\n";
    }
    if (::write(report, line.data(), line.size()) < 0) _exit(5);
  }
}

TEST(CrashSafety, KilledWriterLeavesWholeData) {
  constexpr int kRuns = 20;
  for (int run = 0; run < kRuns; ++run) {
    const unsigned seed = 1000 + run;
    SCOPED_TRACE("run " + std::to_string(run) + ", seed " + std::to_string(seed));
    std::mt19937 random(seed);
    TempFolder folder;
    // Earlier starts: the first runs kill the writer young, later ones after more work.
    int kill_after_ms = std::uniform_int_distribution<int>(5, 40 + run * 10)(random);

    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_ends[0]);
      run_writer(folder.path(), pipe_ends[1]);
    }
    ::close(pipe_ends[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(kill_after_ms));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

    std::string reports;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0) reports.append(buffer, got);
    ::close(pipe_ends[0]);
    std::uint32_t last_record = 0, last_file = 0;
    std::istringstream lines(reports);
    std::string kind;
    std::uint32_t number;
    while (lines >> kind >> number) (kind == "r" ? last_record : last_file) = number;

    // The database: whole, and holding every acknowledged record.
    {
      sqlite3* connection = testing::open_connection(folder.path() / "app.db");
      EXPECT_EQ(testing::query_rows(connection, "PRAGMA integrity_check"),
                (std::vector<std::vector<std::string>>{{"text:ok"}}));
      auto applied = apply_app_schema(connection);
      ASSERT_TRUE(applied.has_value()) << applied.error_text();
      DbState db(connection);
      for (std::uint32_t n = 1; n <= last_record; ++n) {
        auto got_record = store_get(db, "reading_sessions", "record-" + std::to_string(n));
        ASSERT_TRUE(got_record.has_value()) << got_record.error_text();
        ASSERT_EQ(got_record->value_or("missing"), "{\"n\":" + std::to_string(n) + "}") << n;
      }
    }

    // The book file: absent only before the first acknowledged put, else one whole version
    // no older than the last acknowledged one.
    FixedAppPaths app(folder.path());
    auto book = file_get(app, kBookId);
    if (!book) {
      EXPECT_EQ(last_file, 0u) << book.error_text();
      continue;
    }
    std::string text(book->begin(), book->begin() + std::min<std::size_t>(64, book->size()));
    std::uint32_t version = 0;
    std::size_t size = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "%%PDF-%u %zu", &version, &size), 2) << "torn header";
    EXPECT_GE(version, last_file);
    EXPECT_EQ(*book, book_version(version)) << "book file version " << version << " is partial";
  }
}

}  // namespace
}  // namespace varek::host
