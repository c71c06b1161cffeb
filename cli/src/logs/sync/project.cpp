/*
 * Splits a repository path or URL at both kinds of slash, keeps the last piece that is neither
 * empty nor "~", and filters it character by character into a short ASCII name.
 */
#include "logs/sync/project.hpp"

#include "text/utf8.hpp"

namespace velmora::logs {
namespace {

constexpr std::size_t kMaxProjectChars = 64;

bool is_ascii_alnum(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

std::optional<std::string> project_of(std::string_view repo) {
  std::string_view last;
  for (std::string_view rest = repo;;) {
    const auto cut = rest.find_first_of("/\\");
    const std::string_view piece = rest.substr(0, cut);
    if (!piece.empty() && piece != "~") last = piece;
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  const std::string decoded = utf8::lossy(last);
  std::string project;
  std::size_t chars = 0;
  for (std::size_t pos = 0; pos < decoded.size() && chars < kMaxProjectChars;) {
    const char32_t c = utf8::next_scalar(decoded, pos);
    // Leading characters dropped here are not counted, so "-" and 70 "b" still give 64 "b".
    if (project.empty() && !is_ascii_alnum(c)) continue;
    const bool keep = is_ascii_alnum(c) || c == '-' || c == '.' || c == '_';
    // The cast loses nothing, as a kept character is ASCII.
    project.push_back(keep ? static_cast<char>(c) : '-');
    ++chars;
  }
  if (project.empty()) return std::nullopt;
  return project;
}

}  // namespace velmora::logs
