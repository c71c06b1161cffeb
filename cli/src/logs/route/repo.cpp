/*
 * Finds which git checkout a folder belongs to and who owns its remote, and lists checkouts below
 * a folder. `Repos::of` asks git for the top folder, then takes the name from that path and the
 * owner from the remote's URL. Answers are cached under the folder and under the top, both guarded
 * by one mutex. `nested_checkouts` walks the file system by itself, without git or the caches.
 */
#include "logs/route/repo.hpp"

#include <algorithm>
#include <filesystem>
#include <utility>

#include <fmt/format.h>

#include "fs/path_text.hpp"
#include "logs/route/git.hpp"
#include "text/ascii.hpp"
#include "text/utf8.hpp"

namespace velmora::logs::route {
namespace {

constexpr std::size_t kMaxNestedCheckouts = 200;
constexpr int kNestedDepth = 3;

std::vector<std::string> remote_names(std::string_view listing) {
  std::vector<std::string> names;
  while (!listing.empty()) {
    const auto end = listing.find('\n');
    const std::string_view name = utf8::trim(listing.substr(0, end));
    if (!name.empty()) names.emplace_back(name);
    // Needed for a last line without a newline: `npos + 1` wraps to 0, so nothing would be removed
    // and the loop would not end.
    if (end == listing.npos) break;
    listing.remove_prefix(end + 1);
  }
  return names;
}

}  // namespace

RepoAnswer Repos::of(std::string_view folder) {
  // Held while git runs, so concurrent callers wait and the same folder is not looked up twice.
  std::lock_guard lock(mutex_);
  if (auto it = by_dir_.find(folder); it != by_dir_.end()) return it->second;

  RepoAnswer answer = fmt::format("{} is not a readable git checkout", folder);
  const auto output = git(folder, {"rev-parse", "--show-toplevel"});
  const std::string_view top = output ? utf8::trim(*output) : std::string_view();
  if (!top.empty()) {
    // Folders of one checkout share its entry, so the remote is read once per top.
    auto known = by_top_.find(top);
    if (known == by_top_.end()) {
      Repo repo{std::string(top), repo_name(top), remote_of(top)};
      known = by_top_.emplace(std::string(top), std::move(repo)).first;
    }
    answer = known->second;
  }
  // Failures are kept too, so a folder that is no checkout does not start git again.
  by_dir_.emplace(std::string(folder), answer);
  return answer;
}

std::string repo_name(std::string_view top) {
  std::string_view rest = top;
  while (rest.ends_with('/')) rest.remove_suffix(1);
  if (rest.empty()) return std::string(top);
  // "/a/b/" gives "b". Without any slash, `npos + 1` is 0 and the whole text is the name.
  return std::string(rest.substr(rest.rfind('/') + 1));
}

// The string alternative carries the reason why no owner could be found.
std::variant<Remote, std::string> remote_of(std::string_view top) {
  const auto listing = git(top, {"remote"});
  const auto names = remote_names(listing ? std::string_view(*listing) : std::string_view());
  std::string chosen;
  if (std::find(names.begin(), names.end(), "origin") != names.end()) {
    chosen = "origin";
  } else if (names.size() == 1) {
    chosen = names.front();
  } else {
    return std::string(names.empty() ? "the repository has no remote" : "several remotes and no origin");
  }
  const auto url = git(top, {"config", "--get", fmt::format("remote.{}.url", chosen)});
  if (!url) return fmt::format("could not read remote {}", chosen);
  if (auto remote = parse_remote_url(utf8::trim(*url))) return *remote;
  return fmt::format("remote {} is not a recognised URL", chosen);
}

std::optional<Remote> parse_remote_url(std::string_view url) {
  std::string_view host;
  std::string_view path;
  if (const auto scheme = url.find("://"); scheme != url.npos) {
    const std::string_view rest = url.substr(scheme + 3);
    const auto slash = rest.find('/');
    if (slash == rest.npos) return std::nullopt;
    const std::string_view authority = rest.substr(0, slash);
    path = rest.substr(slash + 1);
    // The user part goes before the port is cut, since it may hold a colon itself: "u:p@Host:22"
    // gives "Host", where cutting first would give "u".
    host = authority.substr(authority.rfind('@') == authority.npos ? 0 : authority.rfind('@') + 1);
    host = host.substr(0, host.find(':'));
  } else {
    // The short form without a scheme: "git@Host:Own/r" gives host "host" and owner "Own".
    const auto colon = url.find(':');
    if (colon == url.npos) return std::nullopt;
    const std::string_view authority = url.substr(0, colon);
    path = url.substr(colon + 1);
    host = authority.substr(authority.rfind('@') == authority.npos ? 0 : authority.rfind('@') + 1);
  }
  host = utf8::trim(host);
  if (host.empty()) return std::nullopt;
  while (path.starts_with('/')) path.remove_prefix(1);
  const std::string_view owner = path.substr(0, path.find('/'));
  if (owner.empty()) return std::nullopt;
  return Remote{lower_ascii(host), std::string(owner)};
}

// Tests the folders below `root`, not `root` itself, down to three levels: root/a/b/c can be
// found, root/a/b/c/d cannot. This bound also ends the walk when links form a cycle.
std::vector<std::string> nested_checkouts(std::string_view root) {
  namespace stdfs = std::filesystem;
  std::vector<std::string> found;
  std::vector<std::pair<stdfs::path, int>> stack{{stdfs::path(root), 0}};
  while (!stack.empty()) {
    auto [folder, depth] = std::move(stack.back());
    stack.pop_back();
    std::error_code ec;
    stdfs::directory_iterator entries(folder, ec);
    if (ec) continue;
    for (auto it = entries; it != stdfs::directory_iterator(); it.increment(ec)) {
      if (ec) break;
      const stdfs::path path = it->path();
      if (path.filename().native().starts_with('.')) continue;
      std::error_code kind;
      if (!stdfs::is_directory(path, kind)) continue;  // follows a link to a folder
      // Existence is enough, because `.git` is a plain file in linked worktrees and submodules.
      if (stdfs::exists(path / ".git", kind)) {
        found.push_back(fs::path_text(path));
        if (found.size() == kMaxNestedCheckouts) return found;
        // A checkout is not searched for further ones inside it.
        continue;
      }
      if (depth + 1 < kNestedDepth) stack.emplace_back(path, depth + 1);
    }
  }
  // Directory iteration has no specified order.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace velmora::logs::route
