// The call message reader: a SAX handler that builds the JSON tree of the message, except that an
// array directly under "args" is read straight into bytes while its elements are integers 0-255.
#include "varek/framework/bridge_reader.h"

#include <vector>

#include "varek/framework/json_text.h"

namespace varek::framework {
namespace {

using json = nlohmann::json;

// Parses a call message and keeps arrays of small integers under "args" out of the JSON tree, so
// that such bytes need no JSON node each. Parser events build the tree through place, with stack_
// holding the open containers; an array directly in args_ is collected in bytes_ until it ends or
// another kind of element turns it back. read_call_message then checks the tree and moves the
// name, the arguments and the collected bytes into an Invocation.
class CallReader : public nlohmann::json_sax<json> {
public:
  json root;
  std::map<std::string, ByteArgument> byte_arguments;
  std::string error;

  bool null() override { return value(json(nullptr)); }
  bool boolean(bool v) override { return value(json(v)); }
  bool number_integer(number_integer_t v) override { return value(json(v)); }
  bool number_unsigned(number_unsigned_t v) override {
    // Other numbers fall through to value, which first turns the array back: [1,2,300] becomes an
    // ordinary array of three.
    if (in_bytes_ && v <= 255) {
      bytes_.push_back(static_cast<std::uint8_t>(v));
      return true;
    }
    return value(json(v));
  }
  bool number_float(number_float_t v, const string_t& token) override {
    // An integer token the library misread as a float (see json_text.h).
    if (auto integer = integer_token(token)) {
      if (integer->is_number_unsigned()) return number_unsigned(integer->get<number_unsigned_t>());
      return number_integer(integer->get<number_integer_t>());
    }
    return value(json(v));
  }
  bool string(string_t& v) override { return value(json(std::move(v))); }
  bool binary(binary_t& v) override { return value(json::binary(std::move(v))); }

  bool start_object(std::size_t) override {
    leave_bytes();
    // With one container open the key belongs to the outermost object, so a deeper "args" does not
    // count.
    bool is_args = stack_.size() == 1 && key_ == "args";
    json* object = place(json::object());
    stack_.push_back(object);
    if (is_args) args_ = object;
    return true;
  }
  bool key(string_t& k) override {
    key_ = k;
    return true;
  }
  bool end_object() override {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    leave_bytes();
    // The array is not put on the stack while it is read as bytes. An empty one ends as empty
    // bytes.
    if (args_ && !stack_.empty() && stack_.back() == args_) {
      in_bytes_ = true;
      bytes_key_ = key_;
      bytes_.clear();
      return true;
    }
    stack_.push_back(place(json::array()));
    return true;
  }
  bool end_array() override {
    if (in_bytes_) {
      in_bytes_ = false;
      // Removes an earlier ordinary value under a repeated key, so the later array wins.
      args_->erase(bytes_key_);
      byte_arguments[bytes_key_] = ByteArgument{std::move(bytes_), true};
      bytes_ = Bytes();
      return true;
    }
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error = e.what();
    return false;
  }

private:
  // An element that is not a byte turns the array so far back into an ordinary JSON array.
  void leave_bytes() {
    if (!in_bytes_) return;
    in_bytes_ = false;
    json array = json::array();
    for (auto b : bytes_) array.push_back(b);
    bytes_.clear();
    (*args_)[bytes_key_] = std::move(array);
    // The array is now the open container, so the element that caused this and the closing bracket
    // are handled as usual.
    stack_.push_back(&(*args_)[bytes_key_]);
  }
  bool value(json v) {
    leave_bytes();
    place(std::move(v));
    return true;
  }
  json* place(json v) {
    if (stack_.empty()) {
      root = std::move(v);
      return &root;
    }
    json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();
    }
    parent[key_] = std::move(v);
    return &parent[key_];
  }

  // The pointers stay valid because a container gets a new element only after its open child has
  // been popped.
  std::vector<json*> stack_;
  json* args_ = nullptr;
  std::string key_;
  bool in_bytes_ = false;
  std::string bytes_key_;
  Bytes bytes_;
};

}  // namespace

Result<Invocation> read_call_message(std::string_view text) {
  CallReader reader;
  if (!json::sax_parse(text.begin(), text.end(), &reader) || !reader.error.empty()) {
    return make_error("malformed IPC message: " + reader.error);
  }
  if (!reader.root.is_object()) return make_error("malformed IPC message: not an object");
  Invocation call;
  auto cmd = reader.root.find("cmd");
  if (cmd == reader.root.end() || !cmd->is_string()) return make_error("malformed IPC message: no command name");
  call.name = cmd->get<std::string>();
  auto args = reader.root.find("args");
  // Absent or null arguments leave call.args as it was constructed.
  if (args != reader.root.end()) {
    if (args->is_object()) {
      call.args = std::move(*args);
    } else if (!args->is_null()) {
      return make_error("malformed IPC message: arguments are not an object");
    }
  }
  call.byte_arguments = std::move(reader.byte_arguments);
  auto bytes_result = reader.root.find("bytesResult");
  // Anything but a true boolean counts as false.
  call.bytes_result = bytes_result != reader.root.end() && bytes_result->is_boolean() && bytes_result->get<bool>();
  return call;
}

}  // namespace varek::framework
