#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "error.hpp"

namespace velmora::logs {

inline constexpr std::size_t kMaxWorkspaceId = 128;

// 1 to 128 bytes of ASCII letters, digits, "-", "_" and ".", and not exactly "auto".
bool is_workspace_id(std::string_view text);

// Why `text` is not a workspace id, in the words every command uses.
std::string workspace_id_message(std::string_view text);

// A workspace id given on the command line to be stored: the id rule, and no leading "-".
// After a "--" (where the app puts its ids) an option typed by mistake would otherwise be
// stored as an id, one the app refuses; ids already in the file are left as they are.
Result<> check_given_workspace_id(std::string_view text);

}  // namespace velmora::logs
