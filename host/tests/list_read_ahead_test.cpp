// The books' list read ahead at start: handed once to the page's first request in its own form,
// never after a record changed, and never to another form or collection.
#include <future>

#include "fake_app.h"
#include "test_support.h"
#include "varek/framework/bridge_reader.h"
#include "varek/host/command_handler.h"
#include "varek/host/commands.h"
#include "varek/host/list_read_ahead.h"

namespace varek::host {
namespace {

using nlohmann::json;

constexpr const char* kBookId = "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b";
constexpr const char* kOtherId = "9d8c7b6a-5f4e-4d3c-9b2a-1f0e9d8c7b6a";

// take gives the texts at most once, and gives nothing if the list went stale first or could not
// be read.
TEST(ListReadAhead, HandsItsTextOnceAndNothingOnceStaleOrFailed) {
  struct Case {
    const char* name;
    bool fails;
    bool stale_before_take;
    // What the first and the second take should give; nullopt stands for nothing to hand out, and
    // the caller then has to read for itself.
    std::optional<ListReadAhead::Texts> first, second;
  };
  const Case cases[] = {
      {"taken once", false, false, ListReadAhead::Texts{"1"}, std::nullopt},
      {"a record changed first", false, true, std::nullopt, std::nullopt},
      {"the read failed", true, false, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ListReadAhead ahead([&]() -> Result<ListReadAhead::Texts> {
      // A failed read does not reach the taker as an error: take answers nullopt, just as for a
      // stale list.
      if (c.fails) return make_error("database is locked");
      return ListReadAhead::Texts{"1"};
    });
    if (c.stale_before_take) ahead.stale();
    EXPECT_EQ(ahead.take(), c.first);
    EXPECT_EQ(ahead.take(), c.second);
  }
}

// The two promises fix the order across threads: the read has begun, then the change comes, then
// the read ends. This works only because the read runs on another thread from construction on.
TEST(ListReadAhead, AChangeWhileItReadsMakesItStale) {
  std::promise<void> reading, release;
  auto released = release.get_future().share();
  ListReadAhead ahead([&]() -> Result<ListReadAhead::Texts> {
    reading.set_value();
    released.wait();
    return ListReadAhead::Texts{"1"};
  });
  // Without this wait stale() might run before the read had begun, which is a different case from
  // the one meant here.
  reading.get_future().wait();
  ahead.stale();
  // The read is let go only after stale() has returned, so its result arrives at a list already
  // marked and must be dropped.
  release.set_value();
  EXPECT_EQ(ahead.take(), std::nullopt);
}


// Calls a command as the page does and runs the window thread until it is answered.
json call(const std::shared_ptr<testing::FakeServices>& services, const std::string& name, const std::string& args) {
  // Name and arguments are pasted into the message as they are, so the arguments must already be
  // valid JSON.
  auto message = framework::read_call_message(R"({"cmd":")" + name + R"(","args":)" + args + "}");
  EXPECT_TRUE(message.has_value());
  auto responder = std::make_shared<testing::RecordingResponder>();
  EXPECT_TRUE(handle_command(framework::AppHandle(services), *message, responder));
  EXPECT_TRUE(services->run_posted_until([&] { return responder->answers > 0; }));
  // A refusal is reported here with its text, so callers can use the returned value without
  // checking for an error.
  EXPECT_FALSE(responder->error.has_value()) << responder->error.value_or("");
  return responder->value;
}

// Which requests may use the read ahead: the books as values with no further option, and only
// while no record was written through a command.
TEST(ListReadAhead, ThePagesFirstBooksRequestTakesItAndAWriteBeforeItReadsAfresh) {
  struct Case {
    const char* name;
    const char* args;
    bool put_first;
    // The ids the answer should list, in order; "ahead" appears only where the read ahead was
    // used.
    std::vector<std::string> ids;
  };
  // The read ahead answers one book that is not stored, so its use shows.
  const Case cases[] = {
      {"the page's form", R"({"collection":"books","records":"values"})", false, {"ahead"}},
      {"a book stored first", R"({"collection":"books","records":"values"})", true, {kBookId, kOtherId}},
      {"texts", R"({"collection":"books"})", false, {kBookId}},
      {"the stored covers", R"({"collection":"books","records":"values","covers":"stored"})", false, {kBookId}},
      {"another collection", R"({"collection":"snapshots","records":"values"})", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Folder, database and services are new for each case, since a read ahead taken or made stale
    // in one would change the next.
    testing::TempFolder folder;
    sqlite3* connection = testing::open_connection(folder.path() / "app.db");
    ASSERT_TRUE(apply_app_schema(connection).has_value());
    auto db = std::make_shared<DbState>(connection);
    // Stored before the read ahead exists, so this write cannot make it stale; it gives the cases
    // that read the database something to find.
    ASSERT_TRUE(store_put(*db, "books", kBookId, testing::book_record(kBookId).dump()).has_value());
    auto services = std::make_shared<testing::FakeServices>();
    services->registry.manage(db);
    services->registry.manage(std::make_shared<ListReadAhead>([] { return ListReadAhead::Texts{R"({"id":"ahead"})"}; }));
    if (c.put_first) {
      // This write goes through the command and not straight to the store, because the command's
      // path is what has to mark the read ahead stale. The list then shows both stored books,
      // oldest first.
      call(services, "store_put", json{{"collection", "books"}, {"id", kOtherId}, {"value", testing::book_record(kOtherId).dump()}}.dump());
    }
    std::vector<std::string> ids;
    for (const auto& listed : call(services, "store_list", c.args)) {
      // Without "records":"values" the answer holds JSON texts that have to be parsed; with it the
      // elements are objects already. Both forms end up as an id here.
      ids.push_back((listed.is_string() ? json::parse(listed.get<std::string>()) : listed)["id"].get<std::string>());
    }
    EXPECT_EQ(ids, c.ids);
  }
}

}  // namespace
}  // namespace varek::host
