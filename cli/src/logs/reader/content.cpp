#include "logs/reader/content.hpp"

#include <algorithm>
#include <filesystem>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first place at or after `from` where `pattern` (not empty) occurs in `text`, or npos.
// The home text's first byte ("/" or "-") is common in transcripts, so a plain `find` stops at
// nearly every path; this looks at sixteen places at once for the pattern's first and last
// bytes together, and compares the whole pattern only there.
std::size_t find_home_text(std::string_view text, std::string_view pattern, std::size_t from) {
  const std::size_t last = pattern.size() - 1;
#if defined(__SSE2__)
  const __m128i first_byte = _mm_set1_epi8(pattern.front());
  const __m128i last_byte = _mm_set1_epi8(pattern.back());
  for (; from + last + 16 <= text.size(); from += 16) {
    const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
    const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from + last));
    auto candidates = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first_byte), _mm_cmpeq_epi8(ends, last_byte))));
    for (; candidates != 0; candidates &= candidates - 1) {
      const std::size_t at = from + static_cast<std::size_t>(__builtin_ctz(candidates));
      if (text.compare(at, pattern.size(), pattern) == 0) return at;
    }
  }
#endif
  return text.find(pattern, from);
}

// Writes every occurrence of `pattern` in `text` as "~", left to right.
void replace_all(std::string& text, std::string_view pattern) {
  std::size_t at = find_home_text(text, pattern, 0);
  if (at == std::string::npos) return;
  std::string out;
  std::size_t from = 0;
  for (; at != std::string::npos; at = find_home_text(text, pattern, from)) {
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
