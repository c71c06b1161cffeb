/*
 * Finds the program file to run for an agent. An explicit path settles the matter alone; otherwise
 * the folders are gathered in order of preference and the first one holding a fitting file wins.
 * The environment comes in as a function, so a caller can replace the real one.
 */
#include "jobs/locate.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "jobs/agent.hpp"

namespace velmora::jobs {
namespace {

bool regular_file(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool executable_file(const std::filesystem::path& path) {
  return regular_file(path) && ::access(path.c_str(), X_OK) == 0;
}

// An unset PATH is read as "", which yields one empty folder that locate then skips.
std::vector<std::filesystem::path> search_folders(const auth::Env& env) {
  std::vector<std::filesystem::path> folders;
  const std::string path = env("PATH").value_or("");
  std::size_t start = 0;
  // The bound is inclusive so that a trailing empty entry is kept: "/a:" gives "/a", then start
  // equals the size, 3, and "" follows.
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    folders.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (auto home = env("HOME")) {
    const std::filesystem::path base(*home);
    folders.push_back(base / ".local/bin");
    folders.push_back(base / ".claude/local");
    folders.push_back(base / ".npm-global/bin");
  }
  folders.emplace_back("/usr/local/bin");
  return folders;
}

}  // namespace

std::optional<std::filesystem::path> locate(Agent agent, const Paths& paths, const auth::Env& env) {
  const auto& explicit_path = agent == Agent::Claude ? paths.claude : paths.codex;
  // The execute permission is not checked here, and a path that fails does not fall back to the
  // search.
  if (explicit_path) return regular_file(*explicit_path) ? explicit_path : std::nullopt;
  for (const auto& folder : search_folders(env)) {
    if (folder.empty() || folder.is_relative()) continue;
    auto candidate = folder / name(agent);
    if (executable_file(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> locate(Agent agent, const Paths& paths) {
  return locate(agent, paths, auth::process_env());
}

}  // namespace velmora::jobs
