// The command layer without a display: exact names, arguments taken in order with the first
// failure ending the call, registered state, and results answered once.
#include <gtest/gtest.h>

#include "fake_app.h"
#include "varek/framework/bridge_reader.h"
#include "varek/host/backup_commands.h"
#include "varek/host/command_handler.h"
#include "varek/host/db_state.h"

using namespace varek;
using namespace varek::host;
using varek::host::testing::FakeServices;
using varek::host::testing::RecordingResponder;

namespace {

// Holds a copy of the responder as it stood when the call returned. An answer given later would
// not show in it.
struct Outcome {
  bool handled;
  RecordingResponder responder;
};

// Runs one command the way a page's message would: the text is parsed by the bridge reader and
// then passed to the handler. `name` and `args` are pasted in unescaped, so `args` must be valid
// JSON and `name` free of quotes and backslashes.
Outcome call(const std::shared_ptr<FakeServices>& services, const std::string& name, const char* args) {
  auto invocation = framework::read_call_message(R"({"cmd":")" + name + R"(","args":)" + args + "}");
  EXPECT_TRUE(invocation) << (invocation ? "" : invocation.error_text());
  auto responder = std::make_shared<RecordingResponder>();
  bool handled = handle_command(framework::AppHandle(services), *invocation, responder);
  return Outcome{handled, *responder};
}

// The state is registered with a null connection. That satisfies the lookup of `db`, which
// StateMustBeRegistered shows failing without it, but there is no database behind it.
std::shared_ptr<FakeServices> with_db() {
  auto services = std::make_shared<FakeServices>();
  services->registry.manage(std::make_shared<DbState>(nullptr));
  return services;
}

}  // namespace

// With empty arguments a known command may well answer with an error; what counts here is that its
// name is recognised and that exactly one answer has been given by the time the handler returns.
TEST(HandleCommand, OnlyTheTwelveExactNamesAreHandled) {
  auto services = with_db();
  for (const std::string name : kCommandNames) {
    SCOPED_TRACE(name);
    // Its body opens the web site in the user's browser.
    if (name == "open_orvel_website") continue;
    auto out = call(services, name, "{}");
    EXPECT_TRUE(out.handled);
    EXPECT_EQ(out.responder.answers, 1);
  }
  for (const std::string name : kBackupCommandNames) {
    SCOPED_TRACE(name);
    auto out = call(services, name, "{}");
    EXPECT_TRUE(out.handled);
    EXPECT_EQ(out.responder.answers, 1);
  }
  // Near misses in case, separator, ending and leading space, besides an empty name and one shaped
  // like a plugin call. An unhandled name must leave the responder untouched, so that the caller
  // can still answer.
  for (const char* name : {"Store_list", "store-list", "store_lists", "STORE_GET", "", " store_get", "plugin:x|y"}) {
    SCOPED_TRACE(name);
    auto out = call(services, name, "{}");
    EXPECT_FALSE(out.handled);
    EXPECT_EQ(out.responder.answers, 0);
  }
}

// Each case checks which failure is reported when a call could fail in one or more places. The
// error must name the first bad argument in the command's own order, whatever the order of members
// in the JSON.
TEST(HandleCommand, ArgumentsAreTakenInOrder) {
  struct Case {
    const char* name;
    const char* command;
    const char* args;
    const char* error;
  };
  // Pairs of cases show the order. With data [300] and format 3 both wrong, `data` is reported;
  // once data is [1], `format` is. The export of path "p" was never granted, yet a missing `tail`
  // is reported first, so the arguments are all taken before the path is checked. Numbers fail in
  // two ways: -1 is an integer outside u64, an invalid value, while 1.5 is an invalid type.
  const Case cases[] = {
      {"missing collection", "store_list", "{}",
       "invalid args `collection` for command `store_list`: command store_list missing required key collection"},
      {"number id", "store_get", R"({"collection":"books","id":5})",
       "invalid args `id` for command `store_get`: invalid type: integer `5`, expected a string"},
      {"missing value reported before the collection is looked at", "store_put", R"({"collection":"nope","id":"x"})",
       "invalid args `value` for command `store_put`: command store_put missing required key value"},
      {"first failure wins", "store_put", R"({"id":5})",
       "invalid args `collection` for command `store_put`: command store_put missing required key collection"},
      {"id before data", "file_put", R"({"data":[300]})",
       "invalid args `id` for command `file_put`: command file_put missing required key id"},
      {"data out of range", "file_put", R"({"id":"x","data":[300],"format":3})",
       "invalid args `data` for command `file_put`: invalid value: integer `300`, expected u8"},
      {"format of a wrong type", "file_put", R"({"id":"x","data":[1],"format":3})",
       "invalid args `format` for command `file_put`: invalid type: integer `3`, expected a string"},
      {"export path before data", "export_file", R"({"data":"x"})",
       "invalid args `path` for command `export_file`: command export_file missing required key path"},
      {"backup books not a list", "export_backup", R"({"path":"p","head":"{","books":"x","tail":"}"})",
       "invalid args `books` for command `export_backup`: invalid type: string \"x\", expected a sequence"},
      {"backup book id not a text", "export_backup", R"({"path":"p","head":"{","books":[5],"tail":"}"})",
       "invalid args `books` for command `export_backup`: invalid type: integer `5`, expected a string"},
      {"an empty list of books is taken, then the path is checked", "export_backup", R"({"path":"p","head":"{","books":[],"tail":"}"})",
       "refused to export to \"p\": only a path chosen in the save dialog can be written"},
      {"backup tail after the books", "export_backup", R"({"path":"p","head":"{","books":[]})",
       "invalid args `tail` for command `export_backup`: command export_backup missing required key tail"},
      {"piece offset before data", "file_put_piece", R"({"id":"x","data":[1]})",
       "invalid args `offset` for command `file_put_piece`: command file_put_piece missing required key offset"},
      {"negative piece offset", "file_put_piece", R"({"id":"x","offset":-1,"data":[1]})",
       "invalid args `offset` for command `file_put_piece`: invalid value: integer `-1`, expected u64"},
      {"Base64 piece text as a string", "file_put_base64_piece", R"({"id":"x","offset":0,"text":"QUJD"})",
       "invalid args `text` for command `file_put_base64_piece`: invalid type: string \"QUJD\", expected a sequence"},
      {"fractional size", "file_put_finish", R"({"id":"x","size":1.5})",
       "invalid args `size` for command `file_put_finish`: invalid type: floating point `1.5`, expected u64"},
      {"finish format of a wrong type", "file_put_finish", R"({"id":"x","size":1,"format":3})",
       "invalid args `format` for command `file_put_finish`: invalid type: integer `3`, expected a string"},
      {"toast body", "show_rtl_notification", R"({"title":"t"})",
       "invalid args `body` for command `show_rtl_notification`: command show_rtl_notification missing required key "
       "body"},
      {"members named after state are not read", "store_list", R"({"db":1,"app":2})",
       "invalid args `collection` for command `store_list`: command store_list missing required key collection"},
  };
  auto services = with_db();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = call(services, c.command, c.args);
    ASSERT_TRUE(out.handled);
    EXPECT_EQ(out.responder.error.value_or("(resolved)"), c.error);
  }
}

// The registry is left empty on purpose. The arguments are empty as well, and store_list would
// then complain about `collection`, as the table above shows; getting the state error instead
// proves that state is looked up before arguments are read.
TEST(HandleCommand, StateMustBeRegistered) {
  auto services = std::make_shared<FakeServices>();
  struct Case {
    const char* command;
    const char* error;
  };
  // The message names both the field and the command, so two commands that need the same `db`
  // still give different texts.
  const Case cases[] = {
      {"store_list", "state not managed for field `db` on command `store_list`. You must call `.manage()` before "
                     "using this command"},
      {"store_delete", "state not managed for field `db` on command `store_delete`. You must call `.manage()` before "
                       "using this command"},
      {"clipboard_image", "state not managed for field `clipboard` on command `clipboard_image`. You must call "
                          "`.manage()` before using this command"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto out = call(services, c.command, "{}");
    EXPECT_EQ(out.responder.error.value_or("(resolved)"), c.error);
  }
}

// The command takes no arguments, so members it does not know, even one called `app`, must not
// make it fail.
TEST(HandleCommand, UpdaterFlagIgnoresMembers) {
  auto services = std::make_shared<FakeServices>();
  // No updater settings exist yet, and the answer is a plain false, not an error.
  EXPECT_EQ(call(services, "updater_configured", R"({"x":[1,2],"app":null})").responder.value, false);
  // `settings` is a reference into the context's configuration, so this assignment is what the
  // next call sees. One endpoint is enough to turn the answer to true.
  services->settings = nlohmann::json::parse(R"({"updater":{"endpoints":["https://example.invalid/latest.json"]}})");
  auto out = call(services, "updater_configured", "{}");
  // Checked apart from the value so that a rejected call shows up as such, and not merely as a
  // null value.
  EXPECT_FALSE(out.responder.error);
  EXPECT_EQ(out.responder.value, true);
}
