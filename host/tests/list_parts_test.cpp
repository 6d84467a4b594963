// A list in parts: the parts of one listing share one read and together give its records once each,
// in their order; the page's parts of the books take the list read ahead at start.
#include <atomic>
#include <future>
#include <thread>

#include "fake_app.h"
#include "test_support.h"
#include "varek/framework/bridge_reader.h"
#include "varek/host/command_handler.h"
#include "varek/host/commands.h"
#include "varek/host/list_parts.h"
#include "varek/host/list_read_ahead.h"

namespace varek::host {
namespace {

using nlohmann::json;
using Texts = ListParts::Texts;

// Gives "0", "1", "2" and so on up to count - 1, so a text names its own place: a record that is
// lost, doubled or out of order makes the joined list differ from numbered(count).
Texts numbered(std::size_t count) {
  Texts texts;
  for (std::size_t i = 0; i < count; ++i) texts.push_back(std::to_string(i));
  return texts;
}

// Takes the parts of one listing in turn and joins them, counting how often the callback that
// reads the list is run.
TEST(ListParts, ThePartsOfAListingGiveEachRecordOnceInOrder) {
  struct Case {
    std::size_t records, parts;
  };
  // The pairs cover the uneven splits: 0, 1 or 7 records in 8 parts and 3 in 64 must leave some
  // parts empty, 8 in 8 can give one each, and 1001 is 8 times 125 with one record over.
  for (const auto& c : {Case{0, 8}, Case{1, 8}, Case{7, 8}, Case{8, 8}, Case{1001, 8}, Case{5, 1}, Case{3, 64}}) {
    SCOPED_TRACE(std::to_string(c.records) + " records in " + std::to_string(c.parts) + " parts");
    ListParts lists;
    int reads = 0;
    Texts joined;
    for (std::size_t part = 0; part < c.parts; ++part) {
      // The comma first counts the read and then gives the texts, so reads goes up only when take
      // really runs the callback.
      auto texts = lists.take("a", part, c.parts, [&]() -> Result<Texts> { return ++reads, numbered(c.records); });
      // A part with no records is still a success holding an empty list; with 0 records all eight
      // parts come back this way.
      ASSERT_TRUE(texts.has_value());
      joined.insert(joined.end(), texts->begin(), texts->end());
    }
    EXPECT_EQ(joined, numbered(c.records));
    EXPECT_EQ(reads, 1);
    // Every part taken, the name is free for a listing of its own.
    EXPECT_TRUE(lists.take("a", 0, 1, [&]() -> Result<Texts> { return ++reads, Texts{"new"}; }).has_value());
    // The name "a" was read once for its parts and once more here, which shows that the finished
    // listing was let go and not answered from memory.
    EXPECT_EQ(reads, 2);
  }
}

// Eight threads ask for the parts of one listing while its read is held open, so they meet inside
// take instead of following one another.
TEST(ListParts, PartsAskedForAtOnceWaitForTheOneRead) {
  ListParts lists;
  std::atomic<int> reads = 0;
  std::promise<void> release;
  // A shared future lets several callbacks wait at once, so if take ever ran a second read the
  // test would fail on the count below and not on misuse of the future.
  auto released = release.get_future().share();
  constexpr std::size_t kParts = 8;
  std::vector<std::future<Result<Texts>>> parts;
  for (std::size_t part = 0; part < kParts; ++part) {
    // The async policy gives each part a thread of its own; a deferred call would not start until
    // get. The part number is captured by value because the loop changes it while the threads run.
    parts.push_back(std::async(std::launch::async, [&, part] {
      return lists.take("at once", part, kParts, [&]() -> Result<Texts> {
        ++reads;
        released.wait();
        return numbered(100);
      });
    }));
  }
  // Gives the other threads time to arrive while the first is still reading. The result does not
  // depend on the length: a thread that comes later must still get its part of the same read.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  release.set_value();
  Texts joined;
  // The futures are read in the order of the parts, so the joined list is in order whichever
  // thread finishes first.
  for (auto& part : parts) {
    auto texts = part.get();
    ASSERT_TRUE(texts.has_value());
    joined.insert(joined.end(), texts->begin(), texts->end());
  }
  EXPECT_EQ(joined, numbered(100));
  EXPECT_EQ(reads, 1);
}

// Two rules for a listing that does not go smoothly: a failed read reaches the caller of part 0
// and of part 1 with its text unchanged, and asking for a part again gives the same records.
TEST(ListParts, AFailedReadIsEveryPartsErrorAndAPartTakenTwiceIsTheSame) {
  ListParts lists;
  auto failing = []() -> Result<Texts> { return make_error("database is locked"); };
  for (std::size_t part = 0; part < 2; ++part) {
    auto texts = lists.take("failed", part, 2, failing);
    ASSERT_FALSE(texts.has_value());
    EXPECT_EQ(texts.error_text(), "database is locked");
  }
  auto read = []() -> Result<Texts> { return numbered(4); };
  // Four records in two parts make two each: part 0 holds "0" and "1", part 1 holds "2" and "3".
  // Repeating part 0 must not move on to the next records.
  EXPECT_EQ(*lists.take("twice", 0, 2, read), (Texts{"0", "1"}));
  EXPECT_EQ(*lists.take("twice", 0, 2, read), (Texts{"0", "1"}));
  EXPECT_EQ(*lists.take("twice", 1, 2, read), (Texts{"2", "3"}));
}

// The number of unfinished listings is bounded by kOpenListings; one more than that pushes out the
// oldest.
TEST(ListParts, OnlyTheNewestListingsStayOpen) {
  ListParts lists;
  int reads = 0;
  auto read = [&]() -> Result<Texts> { return ++reads, numbered(2); };
  // Listings left with a part untaken, as by a page that went away.
  for (std::size_t i = 0; i <= ListParts::kOpenListings; ++i) ASSERT_TRUE(lists.take("left " + std::to_string(i), 0, 2, read).has_value());
  // The loop runs from 0 to kOpenListings inclusive, one listing over the limit, and as the names
  // differ each of them costs a read.
  EXPECT_EQ(reads, static_cast<int>(ListParts::kOpenListings) + 1);
  // The newest is still open; the oldest was forgotten and reads afresh.
  ASSERT_TRUE(lists.take("left " + std::to_string(ListParts::kOpenListings), 1, 2, read).has_value());
  // The count has not moved, so part 1 of the newest listing came from the read made for its part
  // 0.
  EXPECT_EQ(reads, static_cast<int>(ListParts::kOpenListings) + 1);
  ASSERT_TRUE(lists.take("left 0", 1, 2, read).has_value());
  // "left 0" was the first to be opened and so the one dropped; its part 1 is answered all the
  // same, at the cost of one more read.
  EXPECT_EQ(reads, static_cast<int>(ListParts::kOpenListings) + 2);
}

constexpr const char* kBookId = "0b7e5b4a-1c2d-4e3f-8a9b-0c1d2e3f4a5b";


// Calls a command as the page does and runs the window thread until it is answered.
std::shared_ptr<testing::RecordingResponder> call(const std::shared_ptr<testing::FakeServices>& services,
                                                  const std::string& args) {
  // The arguments are pasted in as JSON text, so the caller must pass a complete JSON object.
  auto message = framework::read_call_message(R"({"cmd":"store_list","args":)" + args + "}");
  EXPECT_TRUE(message.has_value());
  auto responder = std::make_shared<testing::RecordingResponder>();
  EXPECT_TRUE(handle_command(framework::AppHandle(services), *message, responder));
  // The answer may depend on work posted to the window thread, which has no loop of its own in a
  // test; without running it here the responder could stay unanswered.
  EXPECT_TRUE(services->run_posted_until([&] { return responder->answers > 0; }));
  return responder;
}

// Follows the books from command to answer: three parts served from the read ahead, then a new
// listing from the database, then part arguments that must be refused.
TEST(ListParts, ThePagesPartsOfTheBooksShareTheListReadAheadAndBadPartsAreRefused) {
  testing::TempFolder folder;
  sqlite3* connection = testing::open_connection(folder.path() / "app.db");
  ASSERT_TRUE(apply_app_schema(connection).has_value());
  auto db = std::make_shared<DbState>(connection);
  auto services = std::make_shared<testing::FakeServices>();
  // The commands find the database, the read ahead and the open listings through this registry, so
  // all three are put there before the first call.
  services->registry.manage(db);
  // The read ahead answers books that are not stored, so its use shows.
  Texts ahead;
  for (int i = 0; i < 10; ++i) ahead.push_back(json{{"id", "ahead " + std::to_string(i)}, {"title", "ئانا تىل"}}.dump());
  services->registry.manage(std::make_shared<ListReadAhead>([ahead] { return ahead; }));
  services->registry.manage(std::make_shared<ListParts>());
  std::vector<std::string> ids;
  for (int part = 0; part < 3; ++part) {
    // Ten records in three parts cannot be split evenly. The parts belong together through the
    // shared listing name "page", and "values" makes the records come as JSON objects, which is
    // why their id can be read directly.
    auto answer = call(services, json{{"collection", "books"}, {"records", "values"}, {"listing", "page"}, {"part", part}, {"parts", 3}}.dump());
    ASSERT_FALSE(answer->error.has_value()) << *answer->error;
    for (const auto& record : answer->value) ids.push_back(record["id"]);
  }
  std::vector<std::string> expected;
  for (int i = 0; i < 10; ++i) expected.push_back("ahead " + std::to_string(i));
  // No book is stored yet, so these ids can only have come from the read ahead, and parts 1 and 2
  // must have used the list that part 0 took.
  EXPECT_EQ(ids, expected);
  // Taken, the read ahead is gone: the next listing reads what is stored.
  ASSERT_TRUE(store_put(*db, "books", kBookId, testing::book_record(kBookId).dump()).has_value());
  auto fresh = call(services, R"({"collection":"books","records":"values","listing":"again","part":0,"parts":1})");
  ASSERT_FALSE(fresh->error.has_value());
  // One record is the stored book; ten would mean that the read ahead had been handed out a second
  // time.
  ASSERT_EQ(fresh->value.size(), 1u);
  EXPECT_EQ(fresh->value[0]["id"], kBookId);

  // A null error means that only the refusal is checked and not its wording.
  struct Refused {
    const char* args;
    const char* error;
  };
  // Parts count from 0, so part 2 of 2 is just past the end. The other cases are 65 parts against
  // a limit of 64, an empty listing name, and a listing with no part given.
  const Refused refused[] = {
      {R"({"collection":"books","listing":"x","part":2,"parts":2})", "invalid args `part` for command `store_list`: expected a part below `parts`, of 1 to 64"},
      {R"({"collection":"books","listing":"x","part":0,"parts":65})", "invalid args `part` for command `store_list`: expected a part below `parts`, of 1 to 64"},
      {R"({"collection":"books","listing":"","part":0,"parts":1})", "invalid args `listing` for command `store_list`: expected a name of 1 to 64 letters"},
      {R"({"collection":"books","listing":"x","parts":1})", nullptr},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.args);
    auto answer = call(services, r.args);
    ASSERT_TRUE(answer->error.has_value());
    if (r.error) {
      EXPECT_EQ(*answer->error, r.error);
    }
  }
}

}  // namespace
}  // namespace varek::host
