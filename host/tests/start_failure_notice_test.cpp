// The start-up failure dialog's texts: each language's heading and button, the file and the reason
// in the body (kept left to right inside Uyghur), and the language taken only from a file of ours.
#include "varek/host/start_failure_notice.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "test_support.h"
#include "varek/host/schema.h"

namespace varek::host {
namespace {

using testing::TempFolder;

TEST(StartFailureNotice, TextsInEachLanguage) {
  struct Case {
    const char* name;
    std::string language;
    StartProblem problem;
    std::filesystem::path file;
    const char* heading;
    const char* close;
    bool right_to_left;
    const char* what;  // a piece of the body that says what is wrong
  };
  // U+2068 opens a directional isolate and U+2069 closes it, so that a path keeps its own
  // direction inside right-to-left text. The same marks are expected in the English and Turkish
  // bodies. With data_folder there is no path, and the body begins without one.
  const Case cases[] = {
      {"English, another program's file", "en", StartProblem::not_ours, "/d/app.db", "Varek could not start", "Close",
       false, "The library file \u2068/d/app.db\u2069 belongs to another program"},
      {"Turkish, a full disk", "tr", StartProblem::no_space, "/d/app.db", "Varek başlatılamadı", "Kapat", false,
       "\u2068/d/app.db\u2069 dosyasının bulunduğu diskte yeterli boş alan yok."},
      {"Uyghur, a newer version", "ug", StartProblem::newer_version, "/d/app.db", "ۋارېكنى قوزغىتىشقا بولمىدى",
       "تاقاش", true, "\u2068/d/app.db\u2069 كىتابخانا ھۆججىتى ۋارېكنىڭ يېڭىراق نەشرى"},
      {"an unknown language is English", "de", StartProblem::no_permission, "/d/app.db", "Varek could not start",
       "Close", false, "Varek may not read or write \u2068/d/app.db\u2069."},
      {"no data folder known", "en", StartProblem::data_folder, "", "Varek could not start", "Close", false,
       "The folder for your data could not be found."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto notice = start_failure_notice({c.problem, c.file, "the reason"}, c.language);
    EXPECT_EQ(notice.window_title, "Varek Lumo");
    EXPECT_EQ(notice.heading, c.heading);
    EXPECT_EQ(notice.close_label, c.close);
    EXPECT_EQ(notice.right_to_left, c.right_to_left);
    // With a start position of 0, rfind can match only at the very beginning, so this tests a
    // prefix: each what must be the opening words of the body. The whole body is printed when it
    // differs.
    EXPECT_EQ(notice.body.rfind(c.what, 0), 0u) << notice.body;
    // The reason may stand anywhere in the body, but it must have isolates of its own, in every
    // language and for every problem.
    EXPECT_NE(notice.body.find("\u2068the reason\u2069"), std::string::npos) << notice.body;
  }
}

TEST(StartFailureNotice, LanguageComesOnlyFromOurFile) {
  TempFolder temp;
  const auto file = temp.path() / "app.db";
  sqlite3* connection = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &connection), SQLITE_OK);
  // The schema and the INSERT run as one script, so app_schema has to end its last statement with
  // a semicolon.
  std::string sql = std::string(app_schema) + "INSERT INTO settings VALUES ('preferences', '{\"language\":\"ug\"}');";
  ASSERT_EQ(sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(connection);
  struct Case {
    StartProblem problem;
    std::filesystem::path file;
    const char* language;
  };
  // The same readable file, with "ug" stored in it, gives "ug" for two problems and "en" for
  // not_ours and damaged: the kind of problem decides whether its setting counts. The last two
  // cases have no database at the path, one being a folder and the other missing, and fall back to
  // English.
  const Case cases[] = {
      {StartProblem::newer_version, file, "ug"},
      {StartProblem::no_space, file, "ug"},
      {StartProblem::not_ours, file, "en"},
      {StartProblem::damaged, file, "en"},
      {StartProblem::data_folder, temp.path(), "en"},
      {StartProblem::no_space, temp.path() / "missing" / "app.db", "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.problem));
    EXPECT_EQ(notice_language({c.problem, c.file, ""}), c.language);
  }
}

}  // namespace
}  // namespace varek::host
