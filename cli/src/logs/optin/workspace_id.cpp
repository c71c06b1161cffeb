/*
 * Decides whether a text can serve as a workspace id and words the refusal; the check for
 * command-line ids applies the same rule first and then refuses a leading `-`.
 */
#include "logs/optin/workspace_id.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace velmora::logs {

bool is_workspace_id(std::string_view text) {
  if (text.empty() || text.size() > kMaxWorkspaceId || text == "auto") return false;
  // The spelled-out ranges keep the locale out of it, and bytes of 0x80 and above match none of
  // them.
  return std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
  });
}

std::string workspace_id_message(std::string_view text) {
  return fmt::format(
      "`{}` is not a workspace id (letters, digits, `-`, `_`, `.`; at most {} characters; `auto` is reserved)",
      text, kMaxWorkspaceId);
}

Result<> check_given_workspace_id(std::string_view text) {
  if (!is_workspace_id(text)) return err(workspace_id_message(text));
  if (text.starts_with('-')) {
    return err(fmt::format(
        "`{}` is not a workspace id: an id never begins with `-` — put options before `--` and the id after it", text));
  }
  return {};
}

}  // namespace velmora::logs
