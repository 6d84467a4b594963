// Times a book put with 1,000 annotations, 10,000 settings puts, and file_put and file_get of a
// 100 MB book, against app.db and books/ in a fresh folder (the argument, or a temporary one).
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "varek/framework/app_paths.h"
#include "varek/host/commands.h"
#include "varek/host/schema.h"

namespace {

using namespace varek;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

// The database record and the stored file share this key, so each repeated put is aimed at the
// same book.
constexpr const char* kBookId = "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b";

// Answers the application's data folder with the one given to the constructor, so file_put and
// file_get work there.
class FolderPaths : public framework::AppPaths {
public:
  explicit FolderPaths(std::filesystem::path folder) : folder_(std::move(folder)) {}
  Result<std::filesystem::path> app_data_dir() const override { return folder_; }

private:
  std::filesystem::path folder_;
};

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Ends the process with status 1 on the first error, so no figures are printed for a run in which
// a put failed.
void check(const Result<void>& result, const char* what) {
  if (!result) {
    std::fprintf(stderr, "%s failed: %s\n", what, result.error_text().c_str());
    std::exit(1);
  }
}

// A book as the page writes it: cover, progress, 50 bookmarks, `annotations` highlights.
std::string book_record(int annotations, int version) {
  // Only the title depends on version. The size, 104857600, is 100 * 1024 * 1024, the length of
  // the data bench_book_file writes.
  json book = {{"id", kBookId},
               {"title", "Bench book " + std::to_string(version)},
               {"author", "Author"},
               {"tags", {"history", "novel"}},
               {"hash", std::string(64, 'a')},
               {"size", 104857600},
               {"pageCount", 800},
               {"cover", "data:image/jpeg;base64," + std::string(30000, 'Q')},
               {"format", "pdf"},
               {"addedAt", "2026-01-01T10:00:00.000Z"},
               {"lastOpenedAt", "2026-01-02T10:00:00.000Z"},
               {"favorite", true},
               {"status", "reading"},
               {"shelves", json::array()},
               {"progress",
                {{"page", 120}, {"offset", 0.25}, {"zoom", 1.5}, {"mode", "continuous"},
                 {"fit", "width"}}}};
  json bookmarks = json::array();
  // Pages run 1, 8, 15 up to 344, inside the 800 pages the record claims.
  for (int i = 0; i < 50; ++i) bookmarks.push_back({{"page", i * 7 + 1}, {"label", "mark"}});
  book["bookmarks"] = bookmarks;
  // Starting from an array keeps the field [] instead of null when annotations is 0.
  json list = json::array();
  for (int i = 0; i < annotations; ++i) {
    // Pages wrap after 800: i = 799 gives page 800 and i = 800 gives page 1 again. Every third
    // entry, from i = 0, carries a note. The first rectangle's y goes from 0.2 to 0.65 over ten
    // entries, and the second lies 0.03 lower.
    list.push_back({{"id", "h-" + std::to_string(i)},
                    {"page", i % 800 + 1},
                    {"text", "a highlighted passage of about sixty characters of book text"},
                    {"note", i % 3 ? "" : "a short note"},
                    {"color", "yellow"},
                    {"rects",
                     {{{"x", 0.1}, {"y", 0.2 + i % 10 * 0.05}, {"width", 0.8}, {"height", 0.02}},
                      {{"x", 0.1}, {"y", 0.23 + i % 10 * 0.05}, {"width", 0.4}, {"height", 0.02}}}},
                    {"createdAt", "2026-01-03T10:00:00.000Z"}});
  }
  book["annotations"] = list;
  return book.dump();
}

struct Summary {
  double median, max;
};

// Sorts its own copy, so the caller's order stays. The list must not be empty. With an even count
// the upper middle value is taken: 30 times give index 15, the 16th smallest.
Summary summarize(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back()};
}

void bench_book_put(host::DbState& db) {
  std::vector<std::string> records;
  // Built before the clock starts, so making the JSON is not timed; the differing titles make each
  // put carry new content.
  for (int v = 0; v < 30; ++v) records.push_back(book_record(1000, v));
  std::vector<double> times;
  for (const auto& record : records) {
    auto start = Clock::now();
    check(host::store_put(db, "books", kBookId, record), "book put");
    times.push_back(milliseconds_since(start));
  }
  auto s = summarize(times);
  std::printf("book put, 1,000 annotations (%zu KB record): median %.2f ms, max %.2f ms\n",
              records.front().size() / 1024, s.median, s.max);
}

void bench_settings_puts(host::DbState& db) {
  const int puts = 10000;
  std::vector<std::string> values;
  // The goal runs from 20 to 119, so consecutive puts never write the same text.
  for (int i = 0; i < 100; ++i) {
    values.push_back(json({{"language", "ug"}, {"theme", "system"}, {"goal", 20 + i},
                           {"reducedMotion", false}, {"shelves", {"a", "b", "c"}}})
                         .dump());
  }
  // One clock spans the whole loop, so the figure per put is an average and includes picking the
  // value and checking the result.
  auto start = Clock::now();
  for (int i = 0; i < puts; ++i) {
    check(host::store_put(db, "settings", "preferences", values[i % values.size()]),
          "settings put");
  }
  double total = milliseconds_since(start);
  std::printf("10,000 settings puts: %.0f ms in all, %.3f ms each\n", total, total / puts);
}

void bench_book_file(const std::filesystem::path& folder) {
  FolderPaths app(folder);
  Bytes data(100u * 1024 * 1024);
  // The product is shifted first and then cut to its low byte: i = 100 gives 13100 >> 3 = 1637,
  // stored as 101.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 131 >> 3);
  const char marker[] = "%PDF-1.7";
  // Copies eight characters and leaves out the terminating zero, so the data keeps its length.
  std::copy(marker, marker + 8, data.begin());
  std::vector<double> puts, gets;
  for (int round = 0; round < 5; ++round) {
    auto start = Clock::now();
    check(host::file_put(app, kBookId, data, "pdf"), "file_put");
    puts.push_back(milliseconds_since(start));
    start = Clock::now();
    auto got = host::file_get(app, kBookId);
    gets.push_back(milliseconds_since(start));
    // Runs after the time is taken, and compares the length only, not the bytes.
    if (!got || got->size() != data.size()) {
      std::fprintf(stderr, "file_get failed\n");
      std::exit(1);
    }
  }
  auto p = summarize(puts), g = summarize(gets);
  std::printf("file_put 100 MB: median %.0f ms, max %.0f ms\n", p.median, p.max);
  std::printf("file_get 100 MB: median %.0f ms, max %.0f ms\n", g.median, g.max);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder;
  bool temporary = argc < 2;
  if (temporary) {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string,
    // and it holds the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "varek-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    folder = pattern;
  } else {
    folder = argv[1];
    std::filesystem::create_directories(folder);
  }
  std::printf("folder: %s (SQLite %s)\n", folder.c_str(), sqlite3_libversion());

  sqlite3* connection = nullptr;
  // NOMUTEX leaves out SQLite's lock on the connection, so only one thread may use it at a time.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX |
              SQLITE_OPEN_EXRESCODE;
  if (sqlite3_open_v2((folder / "app.db").c_str(), &connection, flags, nullptr) != SQLITE_OK) {
    return 1;
  }
  // A locked database is retried for up to 5 seconds before a call reports busy.
  sqlite3_busy_timeout(connection, 5000);
  check(host::apply_app_schema(connection), "schema");
  {
    // The inner block ends db's life before the file timings and before the folder is removed.
    host::DbState db(connection);
    bench_book_put(db);
    bench_settings_puts(db);
  }
  bench_book_file(folder);
  // A folder named on the command line is kept, so a later run there starts with the database and
  // book already in place.
  if (temporary) std::filesystem::remove_all(folder);
  return 0;
}
