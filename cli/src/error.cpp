/*
 * Writes an error as its kind and quoted message, escaping quotes and backslashes: a"b of kind Api
 * becomes Api("a\"b").
 */
#include "error.hpp"

namespace velmora {

std::string CliError::debug() const {
  const char* name = kind_ == Kind::NotLoggedIn ? "NotLoggedIn"
                     : kind_ == Kind::Api       ? "Api"
                     : kind_ == Kind::Busy      ? "Busy"
                                                : "Other";
  std::string quoted;
  for (char c : message_) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return std::string(name) + "(\"" + quoted + "\")";
}

}  // namespace velmora
