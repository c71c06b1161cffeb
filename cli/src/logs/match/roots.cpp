/*
 * Decides which opted-in roots hold a path and which settings follow from that. Roots are either
 * directories or Hivemoor roots, and is_inside is the one test of containment that the lookups
 * share. A path counts as held when its own text or its symlink-free form lies inside a root, so
 * lookups may touch the file system. The deepest root decides the detail level, and the deepest
 * one with an entry decides the workspace.
 */
#include "logs/match/roots.hpp"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "fs/path_text.hpp"
#include "text/utf8.hpp"
#include "logs/hivemoor/root.hpp"

namespace velmora::logs {
namespace {

constexpr std::string_view kHivemoorPrefix = "hivemoor://";

std::optional<std::string> canonical(std::string_view path) {
  std::error_code ec;
  // Resolves symlinks and needs the path to exist; for a missing path only its own text is
  // compared.
  auto resolved = std::filesystem::canonical(std::filesystem::path(path), ec);
  if (ec) return std::nullopt;
  return fs::path_text(resolved);
}

// The opted-in roots that contain the path's own text or, when given, its canonical text.
std::vector<std::string> containing(const std::set<std::string>& allowed, std::string_view path,
                                    const std::optional<std::string>& canonical_path) {
  std::vector<std::string> roots;
  for (const auto& root : allowed) {
    // Only the path is resolved, while roots are compared as stored. The result keeps the set's
    // ascending order, which the tie-breaks of the callers build on.
    if (is_inside(path, root) || (canonical_path && is_inside(*canonical_path, root))) roots.push_back(root);
  }
  return roots;
}

// The level of the deepest root that holds one working directory, if any holds it.
std::optional<Detail> detail_of(const AllowlistFile& file, std::string_view cwd) {
  const auto candidates = containing(file.allowed, cwd, canonical(cwd));
  if (candidates.empty()) return std::nullopt;
  // Longest root text; among equal lengths the last in ascending order.
  const std::string* best = &candidates.front();
  for (const auto& root : candidates) {
    if (root.size() >= best->size()) best = &root;
  }
  auto it = file.detail.find(*best);
  // A root without a stored level counts as Full.
  return it == file.detail.end() ? Detail::Full : it->second;
}

// "." and empty components dropped, ".." taking back the component before it (nothing at
// the root or when none is left); a relative path stays relative.
std::string normalise(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::string_view rest = text; !rest.empty();) {
    const auto slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest.remove_prefix(slash == rest.npos ? rest.size() : slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // "/a/../../b" gives "/b" and "../x" gives "x". No symlink is looked at.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out = text.starts_with('/') ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out;
}

}  // namespace

Result<std::string> target_of(std::string_view argument) {
  // Tested first, because a root of this form would otherwise be taken for a relative path and
  // joined to the working directory.
  if (argument.starts_with(kHivemoorPrefix)) {
    auto root = hivemoor::root_of(argument);
    if (!root) return err(root.error());
    return *root;
  }
  std::filesystem::path path(argument);
  if (!path.is_absolute()) {
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    if (ec) return err(fmt::format("could not read the working directory: {}", ec.message()));
    path = cwd / path;
  }
  std::error_code ec;
  auto resolved = std::filesystem::canonical(path, ec);
  // A path that cannot be resolved, such as one not yet created, is cleaned up as text; it is
  // absolute by now, so the result is too.
  return fs::path_text(ec ? lexically_absolute(path) : resolved);
}

std::string canonical_text(const std::filesystem::path& path) {
  std::error_code ec;
  auto resolved = std::filesystem::canonical(path, ec);
  // On failure the path is returned as given, with "." and ".." left in place, unlike in
  // target_of.
  return fs::path_text(ec ? path : resolved);
}

std::filesystem::path lexically_absolute(const std::filesystem::path& path) {
  return std::filesystem::path(normalise(path.native()));
}

std::string lexical(const std::filesystem::path& path) { return utf8::lossy(normalise(path.native())); }

bool is_inside(std::string_view path, std::string_view root) {
  // Must come before normalising, which would fold the "//" of the scheme. A mix of a Hivemoor
  // root and a directory is not a match.
  if (path.starts_with(kHivemoorPrefix) || root.starts_with(kHivemoorPrefix)) return hivemoor::inside(path, root);
  const std::string p = utf8::lossy(normalise(path));
  const std::string r = utf8::lossy(normalise(root));
  // The byte after the root must be a separator: "/a/b" holds "/a/b/c" but not "/a/bc".
  if (p == r) return true;
  // The root "/" already ends in the separator, and it contains every absolute path.
  return r.size() < p.size() && p.starts_with(r) && (p[r.size()] == '/' || r.ends_with('/'));
}

bool cwd_opted_in(std::string_view cwd, const std::set<std::string>& allowed) {
  auto any_contains = [&](std::string_view path) {
    return std::any_of(allowed.begin(), allowed.end(), [&](const std::string& root) { return is_inside(path, root); });
  };
  // The text is tried first, so the file system is consulted only when it does not match.
  if (any_contains(cwd)) return true;
  auto resolved = canonical(cwd);
  return resolved && any_contains(*resolved);
}

Detail detail_for_cwds(const AllowlistFile& file, const std::vector<std::string>& cwds) {
  std::optional<Detail> smallest;
  for (const auto& cwd : cwds) {
    // Directories outside the roots have no say. If one lies in a root with a lower level and
    // another in a Full one, the lower level wins; with none in a root the answer is Full.
    if (auto level = detail_of(file, cwd); level && (!smallest || *level < *smallest)) smallest = level;
  }
  return smallest.value_or(Detail::Full);
}

std::vector<std::string> enclosing_roots(const AllowlistFile& file, std::string_view path) {
  return containing(file.allowed, path, canonical(path));
}

std::optional<std::pair<std::string, std::string>> nearest_explicit(const AllowlistFile& file,
                                                                    std::string_view path) {
  auto roots = enclosing_roots(file, path);
  // Longest first, so the deepest root comes first; the stable sort keeps equal lengths in
  // ascending order.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const auto& root : roots) {
    // A root without a workspace entry is passed over and the next one outwards is asked.
    if (auto it = file.workspace.find(root); it != file.workspace.end()) return std::pair(root, it->second);
  }
  return std::nullopt;
}

// Gives the nested roots that so far inherit this root's workspace an entry of their own, so a
// later change to the root's entry does not reach them.
void pin_nested_children(AllowlistFile& file, const std::string& root) {
  auto entry = file.workspace.find(root);
  if (entry == file.workspace.end()) return;
  const std::string workspace = entry->second;
  std::vector<std::string> children;
  for (const auto& child : file.allowed) {
    if (child == root || !is_inside(child, root) || file.workspace.contains(child)) continue;
    auto nearest = nearest_explicit(file, child);
    // With entries for "/a" and "/a/b", pinning "/a" leaves "/a/b/c" alone, because its nearest
    // entry is "/a/b".
    if (nearest && nearest->first == root) children.push_back(child);
  }
  // Written only after the search: an entry for "/a/b" made during the loop would become the
  // nearest one for "/a/b/c", which would then be skipped.
  for (const auto& child : children) file.workspace[child] = workspace;
}

}  // namespace velmora::logs
