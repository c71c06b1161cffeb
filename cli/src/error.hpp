#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace velmora {

// The error of every command. Only the entry prints it and picks the exit status.
class CliError {
 public:
  // Busy: the work is already being done by another run, and this one did nothing.
  enum class Kind { NotLoggedIn, Api, Other, Busy };

  static CliError not_logged_in(std::string message) { return {Kind::NotLoggedIn, std::move(message)}; }
  static CliError api(std::string message) { return {Kind::Api, std::move(message)}; }
  static CliError other(std::string message) { return {Kind::Other, std::move(message)}; }
  static CliError busy(std::string message) { return {Kind::Busy, std::move(message)}; }

  Kind kind() const { return kind_; }
  // The display text is the message alone, whatever the kind.
  const std::string& message() const { return message_; }
  // `NotLoggedIn("…")` and so on, for test failure output.
  std::string debug() const;

  friend bool operator==(const CliError&, const CliError&) = default;

 private:
  CliError(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}
  Kind kind_;
  std::string message_;
};

template <class T = void>
using Result = std::expected<T, CliError>;

// An `Other` error holding a copy of `message`.
inline std::unexpected<CliError> err(std::string_view message) {
  return std::unexpected(CliError::other(std::string(message)));
}

}  // namespace velmora
