/*
 * Edits the opt-in file in one fixed order: check a given workspace id, turn a given path into a
 * root, load the file, change its maps in memory, write it, then report. Each failing step returns
 * its error at once, so a refused id, path or stored file leads to no write, and a failed write
 * leads to no report. The old values are taken before the edit, because the `changed` flag in the
 * report comes from comparing them with the new ones.
 */
#include "logs/optin/commands.hpp"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

#include "fs/path_text.hpp"
#include "logs/match/roots.hpp"
#include "logs/optin/read.hpp"
#include "logs/optin/summary.hpp"
#include "logs/optin/workspace_id.hpp"
#include "logs/optin/write.hpp"

namespace velmora::logs {
namespace {

// Whether this machine sends to several workspaces, so a new root must name its own.
bool multi_workspace(const AllowlistFile& file) {
  // The flag counts when it is exactly "1"; "true" or an empty value leaves the answer to the
  // file's own entries.
  const char* flag = std::getenv("VELMORA_MULTI_WORKSPACE");
  return !file.workspace.empty() || !file.routes.empty() || (flag != nullptr && std::string_view(flag) == "1");
}

void print_line(const std::string& line) { std::fwrite(line.data(), 1, line.size(), stdout); }

// Returns a copy, so the value taken before an edit stays as it was when the map changes. No entry
// gives nullopt, which is not equal to a stored "default".
std::optional<std::string> entry_of(const AllowlistFile& file, const std::string& root) {
  auto it = file.workspace.find(root);
  if (it == file.workspace.end()) return std::nullopt;
  return it->second;
}

}  // namespace

Result<> allow(const Allow& command, const Out& out) {
  if (command.workspace) {
    if (auto checked = check_given_workspace_id(*command.workspace); !checked) return checked;
  }
  auto root = target_of(command.path.value_or("."));
  if (!root) return std::unexpected(root.error());
  auto file = read_allowlist();
  if (!file) return std::unexpected(file.error());

  const auto nearest = nearest_explicit(*file, *root);
  // Refused only when no id was given, nothing was found to inherit from and several workspaces
  // are in play. With a single workspace the root is simply left without an entry, which the
  // summary shows as "default".
  if (!command.workspace && !nearest && multi_workspace(*file)) {
    return err("this machine signs in to several workspaces or routes sessions; name the workspace: "
               "`--workspace <id>`, or `--workspace default` for the default workspace");
  }
  const bool was_allowed = file->allowed.contains(*root);
  // A root without a detail entry counts as full, so allowing it again writes "full" into the file
  // yet reports no change.
  const auto old_detail = file->detail.contains(*root) ? file->detail.at(*root) : Detail::Full;
  const auto old_workspace = entry_of(*file, *root);

  file->allowed.insert(*root);
  // A given detail wins, then the level of a root that was already allowed, then full. A leftover
  // level of a root that is not allowed is ignored: `detail` {"/a": summary} without "/a" in
  // `allowed` gives full.
  const Detail detail = command.detail.value_or(was_allowed ? old_detail : Detail::Full);
  file->detail[*root] = detail;
  if (command.workspace) {
    file->workspace[*root] = *command.workspace;
  } else if (nearest) {
    file->workspace[*root] = nearest->second;  // pinned to what it inherits now
  }
  // Pinning an inherited workspace counts as a change too, even when the root was allowed and its
  // detail stays the same.
  const bool changed = !was_allowed || detail != old_detail || entry_of(*file, *root) != old_workspace;

  auto written = write_allowlist(*file);
  if (!written) return std::unexpected(written.error());
  print_allowlist(*file, changed, *written, out, [&] {
    const std::string_view word = detail_word(detail);
    if (!was_allowed) {
      print_line(fmt::format("Allowed {} (detail: {}).\n", *root, word));
    } else if (changed) {
      print_line(fmt::format("Allowed {}, now at detail {}.\n", *root, word));
    } else {
      print_line(fmt::format("Already allowed: {} (detail: {})\n", *root, word));
    }
    if (command.workspace) print_line(fmt::format("Its sessions go to workspace {}.\n", *command.workspace));
    print_line(fmt::format("Opt-in file: {}\n", fs::path_text(*written)));
  });
  return {};
}

Result<> deny(const Deny& command, const Out& out) {
  auto root = target_of(command.path.value_or("."));
  if (!root) return std::unexpected(root.error());
  auto file = read_allowlist();
  if (!file) return std::unexpected(file.error());

  // Must run before the erases below, while the root's own entry is still there for its nested
  // roots to be pinned from.
  pin_nested_children(*file, *root);
  // Only leaving `allowed` counts as a change. Leftover detail or workspace entries of a root that
  // was not opted in are dropped as well, but the report still says "Was not opted in".
  const bool changed = file->allowed.erase(*root) > 0;
  file->detail.erase(*root);
  file->workspace.erase(*root);

  auto written = write_allowlist(*file);
  if (!written) return std::unexpected(written.error());
  print_allowlist(*file, changed, *written, out, [&] {
    print_line(fmt::format("{}: {}\n", changed ? "No longer allowed" : "Was not opted in", *root));
    print_line(fmt::format("Opt-in file: {}\n", fs::path_text(*written)));
  });
  return {};
}

Result<> set_workspace(const Workspace& command, const Out& out) {
  // "auto" is a command word and not an id: the id rules reserve it, so it has to bypass the check
  // below.
  const bool follow_routes = command.workspace == "auto";
  if (!follow_routes) {
    if (auto checked = check_given_workspace_id(command.workspace); !checked) return checked;
  }
  auto root = target_of(command.path);
  if (!root) return std::unexpected(root.error());
  auto file = read_allowlist();
  if (!file) return std::unexpected(file.error());
  // The root itself must be listed; an allowed parent folder is not enough.
  if (!file->allowed.contains(*root)) {
    return err(fmt::format("{} is not opted in; run `velmora logs allow {}` first", *root, command.path));
  }

  const auto old_workspace = entry_of(*file, *root);
  bool changed = false;
  std::string message;
  if (follow_routes) {
    // Nested roots are pinned before this root's entry goes, as in `deny`.
    pin_nested_children(*file, *root);
    changed = file->workspace.erase(*root) > 0;
    message = fmt::format("{} now follows its routes again.", *root);
  } else {
    // No entry differs from any id, so naming "default" for a root without one is a change,
    // although the summary shows "default" before and after.
    changed = old_workspace != command.workspace;
    file->workspace[*root] = command.workspace;
    message = fmt::format("{} now sends to workspace {}.", *root, command.workspace);
  }

  auto written = write_allowlist(*file);
  if (!written) return std::unexpected(written.error());
  print_allowlist(*file, changed, *written, out, [&] {
    print_line(message + "\n");
    print_line(fmt::format("Opt-in file: {}\n", fs::path_text(*written)));
  });
  return {};
}

Result<> set_default_workspace(const DefaultWorkspace& command, const Out& out) {
  if (command.workspace) {
    if (auto checked = check_given_workspace_id(*command.workspace); !checked) return checked;
  }
  auto file = read_allowlist();
  if (!file) return std::unexpected(file.error());
  // No workspace in the command clears the default. Two empty values compare equal, so clearing it
  // twice reports no change the second time.
  const bool changed = file->default_workspace != command.workspace;
  file->default_workspace = command.workspace;

  auto written = write_allowlist(*file);
  if (!written) return std::unexpected(written.error());
  print_allowlist(*file, changed, *written, out, [&] {
    print_line(command.workspace ? fmt::format("Default workspace is now {}.\n", *command.workspace)
                                 : std::string("Default workspace cleared.\n"));
    print_line(fmt::format("Opt-in file: {}\n", fs::path_text(*written)));
  });
  return {};
}

}  // namespace velmora::logs
