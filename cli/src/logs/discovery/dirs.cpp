/*
 * Works out the transcript folders from overrides and HOME. session_dirs reads HOME once, builds
 * each default below it and passes override and default to resolve_dir, which prefers the
 * override. Folders are resolved in the order Claude, Codex, Hivemoor, and the first failure ends
 * the call, so just one problem is reported at a time.
 */
#include "logs/discovery/dirs.hpp"

#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

#include "fs/path_text.hpp"

namespace velmora::logs {
namespace {

bool is_folder(const std::filesystem::path& path) {
  // The error_code overload does not throw; a missing or unreadable path simply counts as no
  // folder.
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

}  // namespace

Result<std::filesystem::path> resolve_dir(const std::optional<std::filesystem::path>& given,
                                          const std::optional<std::filesystem::path>& fallback,
                                          std::string_view option) {
  if (given) {
    // A bad override is an error even when a default exists, so a mistyped option never falls back
    // silently.
    if (!is_folder(*given)) return err(fmt::format("{} {} is not a directory", option, fs::path_text(*given)));
    return *given;
  }
  if (fallback) return *fallback;
  return err(fmt::format("could not find the default session directory: set HOME or pass {}", option));
}

Result<SessionDirs> session_dirs(const std::optional<std::filesystem::path>& claude_dir,
                                 const std::optional<std::filesystem::path>& codex_dir,
                                 const std::optional<std::filesystem::path>& hivemoor_dir) {
  SessionDirs dirs;
  std::optional<std::filesystem::path> home;
  // An empty HOME counts as unset; otherwise the defaults would become relative paths such as
  // ".codex/sessions".
  if (const char* value = std::getenv("HOME"); value != nullptr && *value != '\0') {
    home = std::filesystem::path(value);
    dirs.home = fs::path_text(*home);
  }
  auto below_home = [&](std::initializer_list<const char*> pieces) -> std::optional<std::filesystem::path> {
    if (!home) return std::nullopt;
    std::filesystem::path path = *home;
    for (const char* piece : pieces) path /= piece;
    return path;
  };

  auto claude = resolve_dir(claude_dir, below_home({".claude", "projects"}), "--claude-dir");
  if (!claude) return std::unexpected(claude.error());
  dirs.claude = *claude;
  auto codex = resolve_dir(codex_dir, below_home({".codex", "sessions"}), "--codex-dir");
  if (!codex) return std::unexpected(codex.error());
  dirs.codex = *codex;
  if (hivemoor_dir) {
    // No fallback is passed because an override is present here, so the "set HOME" failure cannot
    // arise.
    auto hivemoor = resolve_dir(hivemoor_dir, std::nullopt, "--hivemoor-dir");
    if (!hivemoor) return std::unexpected(hivemoor.error());
    dirs.hivemoor = *hivemoor;
  } else if (auto fallback = below_home({".local", "share", "hivemoor"}); fallback && is_folder(*fallback)) {
    dirs.hivemoor = *fallback;
  }
  return dirs;
}

}  // namespace velmora::logs
