/*
 * Works out the opt-in file's path from two environment variables. Their values are passed to a
 * rule that reads no environment itself, and nothing here checks that the resulting folder exists.
 */
#include "logs/optin/config_dir.hpp"

#include <cstdlib>

namespace velmora::logs {
namespace {

// Keeps unset apart from empty. The view points into the environment's own storage, so it must be
// used before the variable changes.
std::optional<std::string_view> env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

}  // namespace

Result<std::filesystem::path> config_dir_from(std::optional<std::string_view> xdg_config_home,
                                              std::optional<std::string_view> home) {
  if (xdg_config_home) {
    std::filesystem::path base(*xdg_config_home);
    // An empty or relative value is skipped without an error, and HOME decides.
    if (base.is_absolute()) return base / "velmora";
  }
  if (home && !home->empty()) return std::filesystem::path(*home) / ".config" / "velmora";
  return err("could not find a config directory: set XDG_CONFIG_HOME or HOME");
}

Result<std::filesystem::path> config_dir() { return config_dir_from(env("XDG_CONFIG_HOME"), env("HOME")); }

Result<std::filesystem::path> allowlist_path() {
  auto dir = config_dir();
  if (!dir) return std::unexpected(dir.error());
  return *dir / "logs-allow.json";
}

}  // namespace velmora::logs
