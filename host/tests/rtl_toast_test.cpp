// Right-to-left notifications: the direction marks of title and body, the escaping for servers that
// read body markup, one live toast per tag, and what a click does.
#include <gtest/gtest.h>

#include "fake_app.h"
#include "varek/host/command_handler.h"
#include "varek/host/commands.h"
#include "varek/host/rtl_toast.h"

namespace varek::host {
namespace {

using testing::FakeServices;

// The toast as the caller sees it once the server has answered (the fake answers at once).
Result<void> show_now(framework::Notifications& notifications, LiveToasts& toasts, const std::string& notifier,
                      const std::string& title, const std::string& body, const std::string& tag,
                      ToastClickHandler handler) {
  // Starts empty so that a callback that was never run can be told from one that reported an
  // error.
  std::optional<Result<void>> answer;
  // The callback writes to a local variable by reference, so this helper suits only a notifier
  // that answers before the call returns, not one that holds its answers.
  show_rtl_toast(notifications, toasts, notifier, title, body, tag, std::move(handler),
                 [&answer](Result<void> shown) { answer = std::move(shown); });
  if (!answer) return make_error("no answer");
  return *answer;
}

const std::string E = "\u202B";  // right-to-left embedding
const std::string P = "\u202C";  // pop directional formatting

// Each line of a body gets its own pair of marks, while a title is wrapped once as a whole.
TEST(RtlToastText, BodyLinesAndTitle) {
  struct Case {
    const char* name;
    std::string body;
    std::string expected;
  };
  // A line feed ends a line and does not open another: "\n" is one empty line, and a body ending
  // in a line feed gains none. The carriage return of a CR LF pair is dropped, but one standing
  // alone is ordinary text.
  const Case cases[] = {
      {"CR LF then LF: two lines, no empty third, no carriage return", "سالام\r\nدۇنيا\n",
       E + "سالام" + P + "\n" + E + "دۇنيا" + P},
      {"empty body has no lines", "", ""},
      {"a lone line feed is one empty line", "\n", E + P},
      {"an empty line inside keeps its marks", "a\n\nb", E + "a" + P + "\n" + E + P + "\n" + E + "b" + P},
      {"a carriage return not before a line feed stays", "a\rb", E + "a\rb" + P},
      {"nothing inside a line changes", "  «كىتاب» 20:00 ", E + "  «كىتاب» 20:00 " + P},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rtl_body(c.body), c.expected);
  }
  // An empty title still gets its marks, unlike an empty body, which stays empty.
  EXPECT_EQ(rtl_title(""), E + P);
  // The line feed stays inside a single pair of marks, as titles are not split into lines.
  EXPECT_EQ(rtl_title("بىر\nئىككى"), E + "بىر\nئىككى" + P);
}

TEST(RtlToastText, XmlEscape) {
  struct Case {
    const char* name;
    const char* text;
    const char* escaped;
  };
  // An ampersand is replaced wherever it stood in the input but not in the replacements: "<" gives
  // "&lt;" and not "&amp;lt;". Text that was escaped before is therefore escaped twice.
  const Case cases[] = {
      {"ampersand, less-than and greater-than", "a & <b>", "a &amp; &lt;b&gt;"},
      {"quotes", R"("it's")", "&quot;it&apos;s&quot;"},
      {"an entity already there is escaped again", "&amp;", "&amp;amp;"},
      {"plain Uyghur text is unchanged", "ئوقۇش ۋاقتى", "ئوقۇش ۋاقتى"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(xml_escape(c.text), c.escaped);
  }
}

// The body is escaped only when the server lists "body-markup" among its capabilities; a server
// without it would show the entities as typed.
TEST(RtlToast, BodyEscapedOnlyForServersThatReadMarkup) {
  struct Case {
    const char* name;
    std::vector<std::string> capabilities;
    std::string body;
  };
  const Case cases[] = {
      {"body markup: escaped", {"actions", "body", "body-markup"}, E + "&lt;b&gt;1 &amp; 2&lt;/b&gt;" + P},
      {"plain bodies: as typed", {"actions", "body"}, E + "<b>1 & 2</b>" + P},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto services = std::make_shared<FakeServices>();
    services->notifier.server_capabilities = c.capabilities;
    LiveToasts toasts;
    framework::AppHandle app(services);
    auto shown = show_now(services->notifier, toasts, "org.varek.reader", "<i>A & B</i>", "<b>1 & 2</b>",
                                kReminderTag, ToastClickHandler{app, false});
    ASSERT_TRUE(shown) << shown.error_text();
    // Checked with an assertion that stops the test, since the next line takes the first element.
    ASSERT_EQ(services->notifier.shown.size(), 1u);
    const auto& sent = services->notifier.shown[0];
    EXPECT_EQ(sent.summary, E + "<i>A & B</i>" + P) << "the title is plain text for every server";
    EXPECT_EQ(sent.body, c.body);
    EXPECT_EQ(sent.app_name, "org.varek.reader");
  }
}

// A tag remembers the id of its last toast, and the next toast with that tag names this id as the
// one to replace. Reminders and update notices never replace each other.
TEST(RtlToast, OneLiveToastPerTag) {
  auto services = std::make_shared<FakeServices>();
  framework::AppHandle app(services);
  LiveToasts toasts;
  auto show = [&](const std::string& tag) {
    auto shown = show_now(services->notifier, toasts, "org.varek.reader", "t", "b", tag,
                                ToastClickHandler{app, tag == kUpdateTag});
    EXPECT_TRUE(shown) << shown.error_text();
    // replaces_id is what the request asked of the server; 0 asks for a new notification.
    return services->notifier.shown.back().replaces_id;
  };
  EXPECT_EQ(show(kReminderTag), 0u) << "the first reminder is new";
  // Kept now because the later calls must be compared with the ids from the first round.
  std::uint32_t reminder = toasts.find(kReminderTag)->id;
  EXPECT_EQ(show(kUpdateTag), 0u) << "an update notice does not take the reminder's place";
  std::uint32_t update = toasts.find(kUpdateTag)->id;
  EXPECT_NE(update, reminder);
  // The second reminder passes the id of the first, although an update notice was shown between
  // them.
  EXPECT_EQ(show(kReminderTag), reminder) << "the second reminder replaces the first";
  EXPECT_EQ(toasts.find(kUpdateTag)->id, update) << "the update notice keeps its own id";
  EXPECT_EQ(show(kUpdateTag), update);
}

// A failed show must not forget the toast already on screen, or the next one could no longer
// replace it.
TEST(RtlToast, NoServerLeavesTheLiveToastsAlone) {
  auto services = std::make_shared<FakeServices>();
  framework::AppHandle app(services);
  LiveToasts toasts;
  ASSERT_TRUE(show_now(services->notifier, toasts, "id", "t", "b", kReminderTag, ToastClickHandler{app}));
  std::uint32_t before = toasts.find(kReminderTag)->id;
  // Stopped only after the first toast is shown, so that there is an id to lose.
  services->notifier.running = false;
  auto shown = show_now(services->notifier, toasts, "id", "t", "b", kReminderTag, ToastClickHandler{app});
  ASSERT_FALSE(shown);
  EXPECT_EQ(shown.error_text(), "No notification server answers on the session bus: no owner");
  EXPECT_EQ(toasts.find(kReminderTag)->id, before);
}

// Sends the command as the page would, then clicks the toast and compares the window requests and
// events that follow.
TEST(RtlNotificationCommand, ClickBringsTheWindowForwardAndOpensUpdatesForUpdateNotices) {
  using framework::WindowRequest;
  struct Case {
    const char* name;
    const char* args;
    bool main_window;
    bool updates_open;
  };
  // The update tag is matched exactly, so "Varek-Update" behaves as a reminder. A missing window
  // stops only the window requests; the event for an update notice is still sent.
  const Case cases[] = {
      {"no tag: a reminder", R"({"title":"t","body":"b"})", true, false},
      {"the update tag", R"({"title":"t","body":"b","tag":"varek-update"})", true, true},
      {"a tag in other letter case is no update", R"({"title":"t","body":"b","tag":"Varek-Update"})", true, false},
      {"window gone: only the event", R"({"title":"t","body":"b","tag":"varek-update"})", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto services = std::make_shared<FakeServices>();
    services->with_main_window = c.main_window;
    framework::AppHandle app(services);
    framework::Invocation call;
    call.name = "show_rtl_notification";
    call.args = nlohmann::json::parse(c.args);
    auto shared = std::make_shared<testing::RecordingResponder>();
    auto& responder = *shared;
    ASSERT_TRUE(handle_command(app, call, shared));
    ASSERT_FALSE(responder.error) << *responder.error;
    // The command answers true once the toast is shown and does not wait for a click.
    EXPECT_EQ(responder.value, true);
    EXPECT_TRUE(services->requests.empty()) << "nothing happens before the click";

    EXPECT_TRUE(services->notifier.click(services->notifier.last_shown));
    std::vector<std::pair<std::string, WindowRequest>> expected;
    if (c.main_window) {
      // The order is part of the check: the window is shown and restored before it is given the
      // focus, since a hidden or minimized window cannot usefully take it.
      expected = {{"main", WindowRequest::show}, {"main", WindowRequest::unminimize}, {"main", WindowRequest::set_focus}};
    }
    EXPECT_EQ(services->requests, expected);
    // Exactly one event for an update notice and none for a reminder; the assertion also guards
    // the access to the first event below.
    ASSERT_EQ(services->events.size(), c.updates_open ? 1u : 0u);
    if (c.updates_open) {
      EXPECT_EQ(services->events[0].first, "updates:open");
      EXPECT_TRUE(services->events[0].second.is_null());
    }
  }
}

TEST(RtlNotificationCommand, NoServerAnswersItsError) {
  auto services = std::make_shared<FakeServices>();
  services->notifier.running = false;
  std::optional<Result<bool>> shown;
  // Calls the function behind the command directly, without a tag, to see that the failure arrives
  // through the callback and not as an answer of true.
  show_rtl_notification(framework::AppHandle(services), "t", "b", std::nullopt,
                        [&shown](Result<bool> answer) { shown = std::move(answer); });
  ASSERT_TRUE(shown);
  ASSERT_FALSE(*shown);
  EXPECT_EQ(shown->error_text(), "No notification server answers on the session bus: no owner");
}

// The answer to the page is put off until the notification server has replied, here by a notifier
// that holds its replies until told to give them.
TEST(RtlNotificationCommand, AnsweredWhenTheServerAnswers) {
  struct Case {
    const char* name;
    bool server_running;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {"shown", true, std::nullopt},
      {"the server went away meanwhile", false, "No notification server answers on the session bus: no owner"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto services = std::make_shared<FakeServices>();
    services->notifier.holding = true;
    framework::Invocation call;
    call.name = "show_rtl_notification";
    call.args = {{"title", "t"}, {"body", "b"}};
    auto responder = std::make_shared<testing::RecordingResponder>();
    ASSERT_TRUE(handle_command(framework::AppHandle(services), call, responder));
    EXPECT_EQ(responder->answers, 0) << "the command waits for the server, not the window";
    // Changed while the request is still held, so the failing case is a server that was there when
    // asked and is gone when it should reply.
    services->notifier.running = c.server_running;
    // The capabilities first, then the notification itself.
    services->notifier.answer_held();
    services->notifier.answer_held();
    // Still exactly one answer after two steps: a responder must not be answered once for the
    // capabilities and again for the toast.
    EXPECT_EQ(responder->answers, 1);
    EXPECT_EQ(responder->error, c.error);
    if (!c.error) {
      EXPECT_EQ(responder->value, true);
    }
    // Without a tag the toast counts as a reminder, and its id is remembered only if the server
    // showed it.
    EXPECT_EQ(live_toasts().find(kReminderTag).has_value(), c.server_running);
    // live_toasts is shared by the whole process, so the toast of the first case would still be
    // found in the second, which expects none.
    live_toasts().clear();
  }
}

}  // namespace
}  // namespace varek::host
