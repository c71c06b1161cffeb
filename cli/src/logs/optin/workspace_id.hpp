#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::logs {

inline constexpr std::size_t kMaxWorkspaceId = 128;

// 1 to 128 bytes of ASCII letters, digits, "-", "_" and ".", and not exactly "auto".
bool is_workspace_id(std::string_view text);

// Why `text` is not a workspace id, in the words every command uses.
std::string workspace_id_message(std::string_view text);

}  // namespace velmora::logs
