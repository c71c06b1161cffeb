#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "error.hpp"

namespace velmora::logs {

// `$XDG_CONFIG_HOME/velmora` when XDG_CONFIG_HOME is an absolute path, else
// `$HOME/.config/velmora` when HOME is set and not empty.
Result<std::filesystem::path> config_dir();

// The same rule over given values, for callers and tests that do not read the environment.
Result<std::filesystem::path> config_dir_from(std::optional<std::string_view> xdg_config_home,
                                              std::optional<std::string_view> home);

// The opt-in file's path: the configuration folder joined with `logs-allow.json`.
Result<std::filesystem::path> allowlist_path();

}  // namespace velmora::logs
