// The built context: product values, the main window, the page policy, the updater settings,
// the package information, the icon and the access checker that goes with them.
#include <gtest/gtest.h>

#include <sodium.h>

#include "varek/config/app_context_builder.h"
#include "varek/config/build_settings.h"
#include "varek/config/default_window_icon.h"
#include "varek/config/updater_settings.h"

namespace varek::config {
namespace {

// Checks one shared application context, built on first use, against the product's expected
// values, and then tests the helpers behind it with inputs of their own. The first group reads the
// shared context and leaves it unchanged, so its tests can run in whatever order. The asset,
// pixel, key and host tests call the builders directly, which ties a failure there to one helper
// rather than to the built product. The updater expectations follow the build settings, so a build
// without an update host takes a shorter path through its test.
const framework::AppContext& context() {
  // The static runs the build once, so a failed build is reported in whichever test asked first;
  // later tests then compare against the default-constructed context.
  static const auto built = [] {
    auto result = context_thread_body({});
    // EXPECT rather than ASSERT: a fatal assertion returns void from the enclosing function, which
    // would not compile in a lambda that returns a context.
    EXPECT_TRUE(result) << result.error_text();
    return result ? std::move(*result) : framework::AppContext{};
  }();
  return built;
}

TEST(AppContext, ProductValues) {
  const auto& config = context().config;
  EXPECT_EQ(config.product_name, "Varek Lumo");
  EXPECT_EQ(config.app_version, "1.0.0");
  EXPECT_EQ(config.identifier, "org.varek.reader");
  EXPECT_EQ(config.dev_url, "http://127.0.0.1:1420/");
  EXPECT_EQ(config.frontend_dir, "../dist");
  EXPECT_EQ(config.bundle_icons,
            (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                      "icons/128x128@2x.png", "icons/icon.ico", "icons/icon.icns"}));
}

TEST(AppContext, MainWindow) {
  // Fatal on purpose, because the next line indexes the first element.
  ASSERT_EQ(context().config.window_settings.size(), 1u);
  const auto& w = context().config.window_settings[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_TRUE(w.create);
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Varek Lumo");
  EXPECT_EQ(w.width, 1280);
  EXPECT_EQ(w.height, 900);
  EXPECT_EQ(w.min_width, 640);
  EXPECT_EQ(w.min_height, 480);
  // Size limits and position are optional, and the test wants them absent; a stored zero would
  // count as a value and fail.
  EXPECT_FALSE(w.max_width.has_value());
  EXPECT_FALSE(w.max_height.has_value());
  EXPECT_FALSE(w.x.has_value());
  EXPECT_FALSE(w.y.has_value());
  EXPECT_FALSE(w.center);
  EXPECT_FALSE(w.visible);
  EXPECT_FALSE(w.drag_drop_enabled);
  // Joined flags report one false condition without naming the flag at fault, so check them one by
  // one when this line fails.
  EXPECT_TRUE(w.resizable && w.maximizable && w.minimizable && w.closable);
  EXPECT_TRUE(w.decorations && w.shadow && w.focus && w.focusable);
  EXPECT_FALSE(w.fullscreen || w.maximized || w.transparent);
  EXPECT_FALSE(w.always_on_top || w.always_on_bottom || w.skip_taskbar || w.content_protected ||
               w.visible_on_all_workspaces);
  EXPECT_FALSE(w.incognito || w.use_https_scheme || w.zoom_hotkeys_enabled ||
               w.browser_extensions_enabled);
  EXPECT_TRUE(w.general_autofill_enabled);
}

TEST(AppContext, PagePolicyDirectivesInOrder) {
  const std::vector<std::string> expected = {
      "default-src 'self'",
      "script-src 'self' 'wasm-unsafe-eval'",
      "style-src 'self' 'unsafe-inline'",
      "img-src 'self' data: blob:",
      "font-src 'self'",
      "connect-src 'self' ipc: varek://localhost",
      "worker-src 'self' blob:",
      "object-src 'none'",
  };
  std::vector<std::string> directives;
  const std::string& policy = context().config.content_security_policy;
  // Splits the policy at "; ". For "a; b" the separator is found at 1, giving "a", then start
  // becomes 3 and the rest gives "b". A trailing separator would add an empty directive and fail
  // the comparison.
  for (std::size_t start = 0;;) {
    auto end = policy.find("; ", start);
    // When no separator is left, npos as the count takes the rest of the string; otherwise the
    // count is the distance from start to the separator.
    directives.push_back(policy.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  EXPECT_EQ(directives, expected);
  // No remote origin anywhere: the page itself never reaches the network.
  EXPECT_EQ(policy.find("http"), std::string::npos);
  // A wildcard source would admit unlisted hosts without containing the text searched for above.
  EXPECT_EQ(policy.find('*'), std::string::npos);
}

TEST(AppContext, UpdaterSettings) {
  const auto& settings = context().config.plugin_settings;
  // Checked first because a null JSON value also reports itself as empty, so the branch below
  // could not tell it from an empty object.
  ASSERT_TRUE(settings.is_object());
  // A build with the self-updater off (a distribution package) has no updater entry at all.
  if (*build_settings::update_host == '\0') {
    EXPECT_TRUE(settings.empty()) << settings.dump();
    return;
  }
  ASSERT_EQ(settings.size(), 1u);
  const auto& updater = settings.at("updater");
  std::vector<std::string> keys;
  for (const auto& item : updater.items()) keys.push_back(item.key());
  // A nlohmann::json object iterates in sorted key order, so this list is alphabetical; a new
  // setting goes in at its sorted place.
  EXPECT_EQ(keys, (std::vector<std::string>{"endpoints", "pubkey", "requireSignedVersion", "windows"}));
  EXPECT_EQ(updater.at("endpoints"),
            nlohmann::json::array({std::string("https://") + build_settings::update_host +
                                   "/varek-reader/latest.json"}));
  EXPECT_EQ(updater.at("pubkey"), build_settings::updater_pubkey);
  // The decoded text has 113 bytes: a 55-byte comment line, a newline, a 56-character key line and
  // a newline. Base64 turns those into 38 groups of four, hence 152.
  EXPECT_EQ(updater.at("pubkey").get<std::string>().size(), 152u);
  EXPECT_EQ(updater.at("requireSignedVersion"), true);
  // The inner pair starts with a string, so nlohmann::json reads the braces as an object with one
  // member, not as a nested array.
  EXPECT_EQ(updater.at("windows"), (nlohmann::json{{"installMode", "passive"}}));
  // Transport security and downgrades stay at the plugin's safe defaults.
  for (const char* key : {"allowDowngrades", "dangerousInsecureTransportProtocol",
                          "dangerousAcceptInvalidCerts", "dangerousAcceptInvalidHostnames"}) {
    // The exact key list above would already fail on one of these names; the loop says which
    // setting appeared.
    EXPECT_FALSE(updater.contains(key)) << key;
  }
}

TEST(AppContext, PackageInfo) {
  const auto& info = context().package_info;
  EXPECT_EQ(info.name, "Varek Lumo");
  EXPECT_EQ(info.version.major, 1u);
  EXPECT_EQ(info.version.minor, 0u);
  EXPECT_EQ(info.version.patch, 0u);
  EXPECT_EQ(info.version.pre_release, "");
  EXPECT_EQ(info.version.build, "");
  EXPECT_EQ(info.authors, "");
  EXPECT_EQ(info.description, "Local-first multilingual PDF reader");
  EXPECT_EQ(info.package_name, "varek-desk");
}

TEST(AppContext, AccessTables) {
  // The same number as the rows in the catalogue's ManifestSizes test, so adding a manifest means
  // changing both.
  EXPECT_EQ(context().permissions.size(), 15u);
  ASSERT_NE(context().access, nullptr);
  const char* page = "varek://localhost/index.html";
  EXPECT_TRUE(context().access->check("main", page, "plugin:window|set_focus"));
  // The catalogue's process:default covers this command, so the refusal shows that a catalogue
  // entry alone does not let the main window call it.
  auto refused = context().access->check("main", page, "plugin:process|exit");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error_text(), "Command plugin:process|exit not allowed by ACL");
}

TEST(AppContext, AssetsPassThrough) {
  framework::PackagedAssets assets;
  assets.global_script_hashes = {"'sha256-abc'"};
  // A page with an empty hash list still has an entry, and the map comparison below fails if the
  // build drops it.
  assets.page_script_hashes["/index.html"] = {};
  auto built = build_app_context(assets);
  ASSERT_TRUE(built) << built.error_text();
  EXPECT_EQ(built->assets.global_script_hashes, assets.global_script_hashes);
  EXPECT_EQ(built->assets.page_script_hashes, assets.page_script_hashes);
}

TEST(DefaultWindowIcon, BuiltInIcon) {
  ASSERT_TRUE(context().default_window_icon.has_value());
  const auto& icon = *context().default_window_icon;
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  // Fatal because the alpha lookup below indexes without a bounds check and relies on exactly 4096
  // bytes.
  ASSERT_EQ(icon.rgba.size(), 32u * 32u * 4u);
  // Pixels lie row by row in four bytes, alpha last. For (16, 16) the index is (16 * 32 + 16) * 4
  // + 3 = 2115.
  auto alpha = [&](unsigned x, unsigned y) { return icon.rgba[(y * 32 + x) * 4 + 3]; };
  // The rounded tile leaves the corners clear and covers the middle.
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(16, 16), 255);
}

TEST(DefaultWindowIcon, UnusablePixelsGiveNoIcon) {
  struct Case { const char* name; std::uint32_t width, height; std::size_t bytes; bool usable; };
  // A 2 by 2 image needs 2 * 2 * 4 = 16 bytes, so 15 and 12 fall short. The zero-sized rows pass a
  // matching count of 0 bytes, so it is the size itself that has to be refused.
  const Case cases[] = {
      {"whole", 2, 2, 16, true},
      {"no width", 0, 2, 0, false},
      {"no height", 2, 0, 0, false},
      {"bytes missing", 2, 2, 15, false},
      {"three channels", 2, 2, 12, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes pixels(c.bytes, 0x7f);
    auto icon = icon_from_rgba(c.width, c.height, pixels);
    EXPECT_EQ(icon.has_value(), c.usable);
  }
}

// The configured key read independently: the comment names the key id that the key carries.
TEST(UpdaterKey, ConfiguredKeyIsAMinisignPublicKey) {
  // sodium_init returns 1 when the library is already initialised and -1 on failure, so a repeated
  // call in the same run still passes.
  ASSERT_GE(sodium_init(), 0);
  std::string pubkey = build_settings::updater_pubkey;
  ASSERT_EQ(pubkey.size(), 152u);
  std::string text(pubkey.size(), '\0');
  std::size_t length = 0;
  // Without an end pointer libsodium reports an error if characters are left over, so 0 means that
  // the whole string was decoded.
  ASSERT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(text.data()), text.size(),
                              pubkey.data(), pubkey.size(), nullptr, &length, nullptr,
                              sodium_base64_VARIANT_ORIGINAL), 0);
  // Cuts the buffer from 152 to the decoded length; the leftover zero bytes would otherwise hide
  // the final newline from the check below.
  text.resize(length);
  const std::string prefix = "untrusted comment: minisign public key ";
  ASSERT_TRUE(text.starts_with(prefix));
  auto newline = text.find('\n');
  ASSERT_NE(newline, std::string::npos);
  std::string key_id = text.substr(prefix.size(), newline - prefix.size());
  std::string key_line = text.substr(newline + 1);
  ASSERT_TRUE(key_line.ends_with('\n'));
  // The decoder is given no characters to ignore, so it would reject the key line with its newline
  // still attached.
  key_line.pop_back();
  // Larger than the 42 bytes expected, so a somewhat longer key decodes and is then caught by the
  // length check.
  unsigned char key[64];
  std::size_t key_length = 0;
  ASSERT_EQ(sodium_base642bin(key, sizeof key, key_line.data(), key_line.size(), nullptr,
                              &key_length, nullptr, sodium_base64_VARIANT_ORIGINAL), 0);
  // Two bytes of algorithm, eight of key id and thirty-two of key.
  ASSERT_EQ(key_length, 42u);
  EXPECT_EQ(key[0], 'E');
  EXPECT_EQ(key[1], 'd');
  char hex[17];
  std::uint64_t id = 0;
  // The id is stored lowest byte first, so the loop runs down from byte 9 to byte 2. If byte 2 is
  // 1 and the others are 0, the result is 1.
  for (int i = 9; i >= 2; --i) id = (id << 8) | key[i];
  // Sixteen padded upper-case digits and the terminating zero fill the 17-byte buffer exactly.
  std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(id));
  EXPECT_EQ(key_id, hex);
  EXPECT_TRUE(check_minisign_public_key(pubkey));
}

std::string base64(const std::string& bytes) {
  // The length from libsodium includes the terminating zero it writes: 42 bytes need 57 characters
  // here, and 56 remain after the last one is dropped.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating zero
  return out;
}

TEST(UpdaterKey, RefusesWhatIsNotAPublicKey) {
  ASSERT_GE(sodium_init(), 0);
  std::string key_blob = "Ed" + std::string(8, '\x11') + std::string(32, '\x22');
  // Starts with the same "Ed" as a public key, so those two bytes do not tell them apart; its
  // length is 158 bytes instead of 42.
  std::string secret_blob = "EdScB2" + std::string(152, '\x33');
  struct Case { const char* name; std::string pubkey; bool accepted; };
  // The accepted row shows that the comment may say "k" and need not name a key id. The other
  // algorithm differs in the case of one letter and keeps the length of 42, while the short key
  // has 41 bytes.
  const Case cases[] = {
      {"a well-formed key", base64("untrusted comment: k\n" + base64(key_blob) + "\n"), true},
      {"a secret key file", base64("untrusted comment: minisign encrypted secret key\n" +
                                   base64(secret_blob) + "\n"), false},
      {"the key line alone", base64(key_blob), false},
      {"another algorithm", base64("untrusted comment: k\n" + base64("ED" + key_blob.substr(2)) + "\n"), false},
      {"a short key", base64("untrusted comment: k\n" + base64(key_blob.substr(0, 41)) + "\n"), false},
      {"not Base64", "not a key!", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check_minisign_public_key(c.pubkey).has_value(), c.accepted);
  }
}

TEST(UpdaterKey, HostSettingMakesOneHttpsEndpoint) {
  struct Case { const char* host; const char* endpoint; };
  // A port may follow the host. The characters "/", "@", "?" and "#" would change how the finished
  // URL is divided: with "?x=" the fixed path would end up in the query. A null endpoint means
  // refusal.
  const Case cases[] = {
      {"updates.example.org", "https://updates.example.org/varek-reader/latest.json"},
      {"updates.example.org:8443", "https://updates.example.org:8443/varek-reader/latest.json"},
      {"evil.example/other", nullptr},
      {"user@updates.example.org", nullptr},
      {"updates.example.org?x=", nullptr},
      {"updates.example.org#", nullptr},
      {"", nullptr},
  };
  // The configured key is used throughout, so a refusal in the loop comes from the host.
  std::string pubkey = build_settings::updater_pubkey;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    auto settings = make_updater_settings(c.host, pubkey);
    ASSERT_EQ(settings.has_value(), c.endpoint != nullptr);
    if (c.endpoint) { EXPECT_EQ(settings->at("endpoints"), nlohmann::json::array({c.endpoint})); }
  }
}

TEST(UpdaterKey, PluginSettingsHoldTheUpdaterOnlyWithAHost) {
  struct Case { const char* name; const char* host; bool valid; bool updater; };
  // An empty host, refused by make_updater_settings, is valid here and gives an empty object. A
  // malformed host is an error, so a mistyped setting cannot pass for a build without an updater.
  const Case cases[] = {
      {"a host gives the updater entry", "updates.example.org", true, true},
      {"no host leaves the updater unconfigured", "", true, false},
      {"a host that is no https host is refused, not dropped", "evil.example/other", false, false},
  };
  std::string pubkey = build_settings::updater_pubkey;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto settings = make_plugin_settings(c.host, pubkey);
    ASSERT_EQ(settings.has_value(), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(settings->contains("updater"), c.updater);
    EXPECT_EQ(settings->size(), c.updater ? 1u : 0u);
  }
  // With a good host, a bad key also fails the whole call instead of leaving the updater out.
  EXPECT_FALSE(make_plugin_settings("updates.example.org", "not a key"));
}

}  // namespace
}  // namespace varek::config
