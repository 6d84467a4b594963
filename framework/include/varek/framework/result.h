// A value or an error text: how failures travel inside the host and across the command boundary.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace varek {

using Bytes = std::vector<std::uint8_t>;

// An error text, as the failing layer wrote it. An error the interface must tell apart also has a
// stable code (empty for the rest): the page compares codes, and the text stays what it reads.
struct Error {
  std::string message;
  std::string code;
};

inline Error make_error(std::string message) { return Error{std::move(message), {}}; }
inline Error make_coded_error(std::string code, std::string message) {
  return Error{std::move(message), std::move(code)};
}

template <class T>
class [[nodiscard]] Result {
public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const { return std::get<1>(state_); }
  const std::string& error_text() const { return error().message; }

private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}

  bool has_value() const { return !failed_; }
  explicit operator bool() const { return has_value(); }

  const Error& error() const { return error_; }
  const std::string& error_text() const { return error_.message; }

private:
  Error error_;
  bool failed_ = false;
};

}  // namespace varek
