/*
 * Decides whether a text is a version: three dotted numbers, with an optional prerelease word and
 * number after a hyphen. The checks run in a fixed order and the first broken rule supplies the
 * message, so reordering them changes what callers see. A text that passes is kept whole, not
 * split into numbers.
 */
#include <algorithm>
#include <array>

#include "velmora_telemetry/usage.hpp"

namespace velmora_telemetry {
namespace {

constexpr std::size_t kMaxVersionChars = 32;

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Counts the bytes that are not UTF-8 continuation bytes, so a two-byte letter adds one to the
// length and not two.
std::size_t scalar_count(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::optional<std::string_view> core_problem(std::string_view core) {
  std::array<std::string_view, 3> pieces;
  std::size_t count = 0;
  for (std::size_t start = 0;;) {
    const std::size_t dot = core.find('.', start);
    const std::string_view piece = core.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (count < pieces.size()) pieces[count] = piece;
    ++count;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (count != 3) return "a version is major.minor.patch: exactly three numbers, separated by dots";
  for (const std::string_view piece : pieces) {
    if (!all_digits(piece)) return "major, minor and patch are each one or more ASCII digits";
    // A lone 0 is allowed, while 00 and 01 are not.
    if (piece.size() >= 2 && piece.front() == '0') {
      return "major, minor and patch carry no leading zero unless the number is 0";
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> prerelease_problem(std::string_view suffix) {
  const std::size_t dot = suffix.find('.');
  if (dot == std::string_view::npos) return "a prerelease suffix is -rc.N, -alpha.N, -beta.N or -dev.N";
  const std::string_view word = suffix.substr(0, dot);
  if (word != "rc" && word != "alpha" && word != "beta" && word != "dev") {
    return "the only prerelease words are rc, alpha, beta and dev; a build or a branch is not a version";
  }
  // A trailing dot leaves an empty rest, which all_digits refuses, and 1.2 fails on its dot.
  // Leading zeros are accepted here, unlike in the core, so dev.007 passes.
  if (!all_digits(suffix.substr(dot + 1))) return "the number after a prerelease word is one or more ASCII digits";
  return std::nullopt;
}

std::optional<std::string_view> version_problem(std::string_view text) {
  if (text.empty()) return "a version is never empty";
  if (scalar_count(text) > kMaxVersionChars) return "a version is at most 32 characters";
  const std::size_t hyphen = text.find('-');
  // Without a hyphen the position is npos, and substr then takes the whole text.
  const std::string_view core = text.substr(0, hyphen);
  // Kept apart from the suffix because 1.2.3- has an empty one, which must be refused rather than
  // read as a plain release.
  const bool has_suffix = hyphen != std::string_view::npos;
  const std::string_view suffix = has_suffix ? text.substr(hyphen + 1) : std::string_view();
  if (suffix.find('-') != std::string_view::npos) {
    return "a version has at most one hyphen, and it introduces the prerelease suffix";
  }
  if (auto problem = core_problem(core)) return problem;
  if (has_suffix) return prerelease_problem(suffix);
  return std::nullopt;
}

}  // namespace

std::expected<Version, InvalidVersion> Version::parse(std::string_view text) {
  if (auto problem = version_problem(text)) return std::unexpected(InvalidVersion{*problem});
  return Version(std::string(text));
}

}  // namespace velmora_telemetry
