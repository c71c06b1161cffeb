#include "logs/reader/content.hpp"

#include <algorithm>
#include <filesystem>

#include "fs/path_text.hpp"

namespace velmora::logs {
namespace {

bool within(const std::filesystem::path& path, const std::filesystem::path& home) {
  auto p = path.begin();
  for (const auto& piece : home) {
    if (p == path.end() || *p != piece) return false;
    ++p;
  }
  return true;
}

void replace_all(std::string& text, const std::string& pattern) {
  std::size_t at = text.find(pattern);
  if (at == std::string::npos) return;
  std::string out;
  std::size_t from = 0;
  for (; at != std::string::npos; at = text.find(pattern, from)) {
    out.append(text, from, at - from);
    out += '~';
    from = at + pattern.size();
  }
  out.append(text, from);
  text = std::move(out);
}

}  // namespace

void for_each_turn_string(std::vector<Turn>& turns, const std::function<void(std::string&)>& visit) {
  for (Turn& turn : turns) {
    visit(turn.text);
    for (ToolCall& call : turn.tool_calls) {
      for (auto* field : {&call.path, &call.input, &call.output}) {
        if (*field) visit(**field);
      }
      if (call.subagent) {
        if (call.subagent->description) visit(*call.subagent->description);
        for_each_turn_string(call.subagent->turns, visit);
      }
    }
  }
}

void for_each_content_string(SessionRecord& record, const std::function<void(std::string&)>& visit) {
  visit(record.repo);
  if (record.branch) visit(*record.branch);
  for_each_turn_string(record.turns, visit);
}

std::vector<std::string> home_patterns(const std::string& home, const std::string& repo) {
  std::vector<std::string> patterns{home};
  const std::filesystem::path home_path(home);
  for (std::filesystem::path path(repo);; path = path.parent_path()) {
    const auto components = std::distance(path.begin(), path.end());
    if (within(path, home_path) && components >= 2) {
      std::string dashed = fs::path_text(path);
      std::replace(dashed.begin(), dashed.end(), '/', '-');
      patterns.push_back(std::move(dashed));
    }
    if (!path.has_relative_path() || path == path.parent_path()) break;
  }
  std::stable_sort(patterns.begin(), patterns.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  patterns.erase(std::unique(patterns.begin(), patterns.end()), patterns.end());
  return patterns;
}

void elide_home(SessionRecord& record, const std::string& given_home) {
  // "/home/a/" names the folder "/home/a": paths inside it become "~/…", never "~…".
  std::string_view home = given_home;
  while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
  if (home.size() < 2) return;
  const auto patterns = home_patterns(std::string(home), record.repo);
  for_each_content_string(record, [&](std::string& text) {
    for (const auto& pattern : patterns) replace_all(text, pattern);
  });
}

}  // namespace velmora::logs
