// The argument layer's readers: what each kind accepts and the exact texts of its refusals.
#include <gtest/gtest.h>

#include "varek/framework/bridge_reader.h"
#include "varek/framework/command_args.h"

using namespace varek;
using namespace varek::framework;
using nlohmann::json;

namespace {
// Sends the text through the real message reader, so the argument tests start from the Invocation
// a page's call would produce. An unreadable message is recorded as a failure and gives an empty
// Invocation, so the caller can go on without dereferencing a failed result.
Invocation call_of(const char* message) {
  auto call = read_call_message(message);
  EXPECT_TRUE(call.has_value()) << (call ? "" : call.error_text());
  return call ? *call : Invocation{};
}
}  // namespace

TEST(CommandArgs, Text) {
  struct Case {
    const char* name;
    const char* message;
    const char* error;  // null: accepted
  };
  const Case cases[] = {
      {"a string", R"({"cmd":"store_get","args":{"id":"a"}})", nullptr},
      {"missing", R"({"cmd":"store_get","args":{}})",
       "invalid args `id` for command `store_get`: command store_get missing required key id"},
      {"integer", R"({"cmd":"store_get","args":{"id":5}})",
       "invalid args `id` for command `store_get`: invalid type: integer `5`, expected a string"},
      {"null", R"({"cmd":"store_get","args":{"id":null}})",
       "invalid args `id` for command `store_get`: invalid type: null, expected a string"},
      {"boolean", R"({"cmd":"store_get","args":{"id":true}})",
       "invalid args `id` for command `store_get`: invalid type: boolean `true`, expected a string"},
      {"array", R"({"cmd":"store_get","args":{"id":[1]}})",
       "invalid args `id` for command `store_get`: invalid type: sequence, expected a string"},
      {"object", R"({"cmd":"store_get","args":{"id":{}}})",
       "invalid args `id` for command `store_get`: invalid type: map, expected a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Invocation call = call_of(c.message);
    auto id = CommandArgs(call).text("id");
    if (c.error) {
      // An ASSERT returns from the whole test, so rows after a failing one are not run. It is
      // needed because the next line asks for an error text that only a refused value has.
      ASSERT_FALSE(id);
      EXPECT_EQ(id.error_text(), c.error);
    } else {
      ASSERT_TRUE(id);
      EXPECT_EQ(*id, "a");
    }
  }
}

TEST(CommandArgs, OptionalText) {
  struct Case {
    const char* name;
    const char* args;
    // Holds what an accepted row must yield, where nullopt means "accepted, but no text given".
    // For rows with an error it is not looked at.
    std::optional<std::string> value;
    const char* error;
  };
  const Case cases[] = {
      {"missing is none", "{}", std::nullopt, nullptr},
      {"null is none", R"({"tag":null})", std::nullopt, nullptr},
      {"a string", R"({"tag":"t"})", "t", nullptr},
      {"a number", R"({"tag":3})", std::nullopt,
       "invalid args `tag` for command `c`: invalid type: integer `3`, expected a string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The row's args are pasted in unquoted, so they must be the JSON text of an object: {"tag":3}
    // becomes {"cmd":"c","args":{"tag":3}}.
    Invocation call = call_of((std::string(R"({"cmd":"c","args":)") + c.args + "}").c_str());
    auto tag = CommandArgs(call).optional_text("tag");
    if (c.error) {
      ASSERT_FALSE(tag);
      EXPECT_EQ(tag.error_text(), c.error);
    } else {
      ASSERT_TRUE(tag);
      // The value inside the result is itself an optional. A missing key and a null both succeed
      // with nullopt here, while text() refuses them with two different messages.
      EXPECT_EQ(*tag, c.value);
    }
  }
}

TEST(CommandArgs, Bytes) {
  struct Case {
    const char* name;
    const char* data;
    Bytes value;
    const char* error;
  };
  // The refusals keep two cases apart: 256 and -1 are integers outside 0 to 255 and give "invalid
  // value", while 1.5, a string or a nested array is of the wrong kind and gives "invalid type".
  // One bad element refuses the whole array, even after good ones.
  const Case cases[] = {
      {"the ends of the range", "[0,255]", {0, 255}, nullptr},
      {"empty", "[]", {}, nullptr},
      {"above the range", "[256]", {}, "invalid args `data` for command `c`: invalid value: integer `256`, expected u8"},
      {"negative", "[-1]", {}, "invalid args `data` for command `c`: invalid value: integer `-1`, expected u8"},
      {"fractional", "[1.5]", {}, "invalid args `data` for command `c`: invalid type: floating point `1.5`, expected u8"},
      {"a bad element after good ones", "[1,2,\"x\"]", {},
       "invalid args `data` for command `c`: invalid type: string \"x\", expected u8"},
      {"not an array", "\"abc\"", {}, "invalid args `data` for command `c`: invalid type: string \"abc\", expected a sequence"},
      {"nested array", "[[1]]", {}, "invalid args `data` for command `c`: invalid type: sequence, expected u8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Invocation call = call_of((std::string(R"({"cmd":"c","args":{"data":)") + c.data + "}}").c_str());
    // The bytes can reach this call in two forms. The reader turns an array such as [1,2,255] into
    // byte_arguments, while one holding a string stays JSON in args, and bytes() has to answer for
    // both.
    auto data = CommandArgs(call).bytes("data");
    if (c.error) {
      ASSERT_FALSE(data);
      EXPECT_EQ(data.error_text(), c.error);
    } else {
      ASSERT_TRUE(data) << data.error_text();
      EXPECT_EQ(*data, c.value);
    }
  }
}

TEST(CommandArgs, RawBytesAndPayloads) {
  Invocation raw;
  raw.name = "file_put";
  // Filled in by hand because the false says that these bytes did not come from a JSON array. That
  // changes the refusal from text(): it speaks of a byte array here, but of a sequence for the [1]
  // row in the Text test.
  raw.byte_arguments["data"] = ByteArgument{{1, 2, 3}, false};
  EXPECT_EQ(*CommandArgs(raw).bytes("data"), (Bytes{1, 2, 3}));
  EXPECT_EQ(CommandArgs(raw).text("data").error_text(),
            "invalid args `data` for command `file_put`: invalid type: byte array, expected a string");

  Invocation payload;
  payload.name = "file_put";
  // With this flag the refusal explains that the call used a bytes payload, instead of reporting
  // id as a missing key.
  payload.bytes_payload = true;
  EXPECT_EQ(CommandArgs(payload).text("id").error_text(),
            "invalid args `id` for command `file_put`: command file_put expected a value for key id but the IPC "
            "call used a bytes payload");
  // state_not_managed gives back the error itself, not a result that may hold one, so its message
  // is read directly.
  EXPECT_EQ(CommandArgs(payload).state_not_managed("db").message,
            "state not managed for field `db` on command `file_put`. You must call `.manage()` before using this "
            "command");
}

TEST(BridgeReader, ByteArraysBecomeBytesAndTheRestStaysJson) {
  auto call = read_call_message(
      R"({"cmd":"file_put","bytesResult":true,"args":{"id":"x","data":[1,2,255],"mixed":[1,"a"],"nested":{"list":[7]}}})");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->name, "file_put");
  EXPECT_TRUE(call->bytes_result);
  // at() throws when the key is missing, so the test fails if the array was left in args. The []
  // operator would insert an empty entry instead.
  EXPECT_EQ(call->byte_arguments.at("data").data, (Bytes{1, 2, 255}));
  EXPECT_TRUE(call->byte_arguments.at("data").from_json_array);
  // One element that is not a byte keeps the whole array as JSON. The list in nested stays JSON
  // too, although 7 would fit a byte, because it is not itself an argument.
  EXPECT_EQ(call->args.at("mixed"), json::parse(R"([1,"a"])"));
  EXPECT_EQ(call->args.at("nested"), json::parse(R"({"list":[7]})"));
  EXPECT_EQ(call->args.at("id"), "x");

  // In order: no text, not an object, no cmd, args that are not an object, and JSON that breaks
  // off. They must come back as a failed result, since an exception would fail the test.
  for (const char* bad : {"", "[]", R"({"args":{}})", R"({"cmd":"x","args":[1]})", R"({"cmd":"x",)"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(read_call_message(bad));
  }
}

TEST(BridgeReader, BytesAsJsonArrayText) {
  EXPECT_EQ(bytes_to_json_array({}), "[]");
  // The values sit where the number of digits changes, 9 to 10 and 99 to 100, and at both ends of
  // the byte range.
  EXPECT_EQ(bytes_to_json_array({0, 9, 10, 99, 100, 255}), "[0,9,10,99,100,255]");
  Bytes all(256);
  // The counter is an int because a byte counter would wrap from 255 to 0 and the loop would not
  // end.
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(json::parse(bytes_to_json_array(all)).get<Bytes>(), all);
}

TEST(BridgeReader, Base64OfRawResults) {
  // One, two and three bytes cover the endings with two, one and no padding signs. The last row
  // has bytes whose output needs both "+" and "/", the two signs in which the standard alphabet
  // differs from the URL one.
  const std::pair<Bytes, const char*> cases[] = {
      {{}, ""},
      {{'f'}, "Zg=="},
      {{'f', 'o'}, "Zm8="},
      {{'f', 'o', 'o'}, "Zm9v"},
      {{'f', 'o', 'o', 'b', 'a', 'r'}, "Zm9vYmFy"},
      {{0, 255, 254, 253}, "AP/+/Q=="},
  };
  for (const auto& [bytes, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(base64_encode(bytes), text);
    // A reply's kind written in front of the text, the text unchanged.
    EXPECT_EQ(base64_encode(bytes, "2"), std::string("2") + text);
  }
}

TEST(BridgeReader, CodedErrorsCrossAsCodeAndText) {
  struct Case { const char* name; std::string code; std::string message; json expected; };
  const Case cases[] = {
      {"code beside its text", "DISK_FULL", "no space left on the disk", {{"code", "DISK_FULL"}, {"message", "no space left on the disk"}}},
      {"the text is kept exactly", "INVALID_BACKUP", "ﺋﺎﻣﺎﻝ \"quoted\"\n", {{"code", "INVALID_BACKUP"}, {"message", "ﺋﺎﻣﺎﻝ \"quoted\"\n"}}},
      {"invalid UTF-8 in the text is replaced", "X", "bad \xff byte", {{"code", "X"}, {"message", "bad \xef\xbf\xbd byte"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares parsed values, so the order of the keys and the way letters are escaped are left
    // open. The byte 0xff must read back as U+FFFD, written as ef bf bd in the table.
    EXPECT_EQ(json::parse(coded_error_json(c.code, c.message)), c.expected);
  }
}

namespace {
// Records which way an error was answered.
class ErrorRecorder : public Responder {
public:
  void resolve(const json&) override {}
  void resolve_bytes(Bytes) override {}
  // The prefixes "text:" and "coded:" show which of the two overrides reject_error reached, and
  // the shared list shows how often.
  void reject(const std::string& error) override { answers.push_back("text:" + error); }
  void reject_coded(const std::string& code, const std::string& message) override {
    answers.push_back("coded:" + code + ":" + message);
  }
  std::vector<std::string> answers;
};

// A responder that has no way to carry a code.
class TextOnlyResponder : public Responder {
public:
  void resolve(const json&) override {}
  void resolve_bytes(Bytes) override {}
  // reject_coded is not overridden here, so a coded error goes through the inherited handling and
  // must arrive as its bare message, with the code dropped.
  void reject(const std::string& error) override { answers.push_back(error); }
  std::vector<std::string> answers;
};
}  // namespace

TEST(BridgeReader, AnErrorIsAnsweredWithItsCodeWhenItHasOne) {
  struct Case { const char* name; Error error; const char* answer; const char* text_only; };
  const Case cases[] = {
      {"an error without a code is its text", make_error("unknown path"), "text:unknown path", "unknown path"},
      {"a coded error carries its code", make_coded_error("DISK_FULL", "no space left"), "coded:DISK_FULL:no space left", "no space left"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorRecorder recorder;
    recorder.reject_error(c.error);
    // Comparing the whole list also proves that the error was answered exactly once.
    EXPECT_EQ(recorder.answers, std::vector<std::string>{c.answer});
    TextOnlyResponder text_only;
    text_only.reject_error(c.error);
    EXPECT_EQ(text_only.answers, std::vector<std::string>{c.text_only});
  }
}
