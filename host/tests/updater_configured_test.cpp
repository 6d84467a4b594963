// The updater flag over the built-in plugin settings and over settings that name no endpoint.
#include <gtest/gtest.h>

#include "varek/config/app_context_builder.h"
#include "varek/host/commands.h"

namespace varek::host {
namespace {

TEST(UpdaterConfigured, AnswersFromPluginSettings) {
  // The first case takes its settings from the context built here, so it follows the built-in
  // configuration instead of a copy of it.
  auto context = config::build_app_context({});
  ASSERT_TRUE(context) << context.error_text();
  using nlohmann::json;
  struct Case { const char* name; json settings; bool configured; };
  // Only a non-empty endpoints array counts as configured. An entry of the wrong type, at
  // whichever level, must give false and not an exception: a string under endpoints is refused
  // even though it holds an address.
  const Case cases[] = {
      {"built-in configuration", context->config.plugin_settings, true},
      {"empty endpoints", json{{"updater", {{"endpoints", json::array()}}}}, false},
      {"no updater entry", json::object(), false},
      {"endpoints not an array", json{{"updater", {{"endpoints", "https://a.example/x"}}}}, false},
      {"no endpoints key", json{{"updater", {{"pubkey", "k"}}}}, false},
      {"updater not an object", json{{"updater", true}}, false},
      {"settings not an object", json::array(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(updater_configured(c.settings), c.configured);
  }
}

}  // namespace
}  // namespace varek::host
