#include <algorithm>

#include "ascii.hpp"
#include "scan.hpp"

namespace velmora_redact::patterns {
namespace {

constexpr std::size_t kMinRun = 32;
constexpr std::size_t kMaxRun = 512;

bool is_token(char c) { return ascii::is_alnum(c) || c == '+' || c == '/' || c == '_'; }

}  // namespace

// Runs of token characters: each match is as long as possible up to 512, and the next
// search resumes where it ended, so a long run splits into consecutive matches.
std::optional<Match> scan_entropy(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size()) {
    while (i < text.size() && !is_token(text[i])) ++i;
    const std::size_t start = i;
    const std::size_t limit = std::min(text.size(), start + kMaxRun);
    while (i < limit && is_token(text[i])) ++i;
    if (i - start >= kMinRun) return Match{start, i};
  }
  return std::nullopt;
}

}  // namespace velmora_redact::patterns
