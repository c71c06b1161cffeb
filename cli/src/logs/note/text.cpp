/*
 * Holds the text work behind notes: folding white space, naming the project, measuring JSON
 * length, reading time stamps and splitting lines. Text that may hold bad UTF-8 is repaired before
 * it is walked by character. Time stamps go through a strict number reader and then a calendar
 * formula that needs no time zone or library clock.
 */
#include "logs/note/text.hpp"

#include <charconv>

#include "logs/record/serialise.hpp"
#include "text/utf8.hpp"

namespace velmora::logs::note {
namespace {

// A decimal integer with an optional leading sign, all of `field`.
std::optional<std::int64_t> signed_number(std::string_view field) {
  bool negative = false;
  if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
    negative = field.front() == '-';
    field.remove_prefix(1);
  }
  // A digit must follow the one sign taken above; the number parser accepts a minus itself and
  // would otherwise let "--3" through.
  if (field.empty() || field.front() < '0' || field.front() > '9') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return negative ? -value : value;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end.
  y -= m <= 2;
  // Division rounds toward zero, so a negative year is shifted first to round down.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. For 1970-01-01 the year becomes 1969, era 4 with day
  // 135080 in it: 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

}  // namespace

std::string one_line(std::string_view text) {
  const std::string decoded = utf8::valid(text) ? std::string(text) : utf8::lossy(text);
  std::string out;
  out.reserve(decoded.size());
  bool gap = false;
  std::size_t pos = 0;
  while (pos < decoded.size()) {
    const std::size_t start = pos;
    const char32_t c = utf8::next_scalar(decoded, pos);
    if (utf8::is_white_space(c)) {
      // The gap is only remembered here and written before the next word, so white space at either
      // end leaves nothing behind.
      gap = !out.empty();
      continue;
    }
    if (gap) out.push_back(' ');
    gap = false;
    out.append(decoded, start, pos - start);
  }
  return out;
}

std::optional<std::string> project_of(std::string_view repo, const Redact& redact) {
  // The last component, as a path reads it: empty and "." pieces do not count.
  std::string_view last;
  for (std::string_view rest = utf8::trim(repo); !rest.empty();) {
    const auto slash = rest.find('/');
    const std::string_view piece = rest.substr(0, slash);
    // Skipping these pieces makes "/work/velmora/" and "/work/velmora/." both give "velmora".
    if (!piece.empty() && piece != ".") last = piece;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  if (last.empty() || last == "..") return std::nullopt;
  const std::string decoded = utf8::lossy(last);
  const std::string_view name = utf8::trim(decoded);
  if (name.empty() || name == "~") return std::nullopt;
  auto redacted = redact(name);
  // A failed redaction gives no project rather than the raw name.
  if (!redacted) return std::nullopt;
  std::string project = one_line(*redacted);
  if (project.empty()) return std::nullopt;
  return project;
}

// The outer namespace must be named, or this function would call itself. The two added bytes are
// the quotes.
std::uint64_t escaped_len(std::string_view text) { return logs::escaped_len(text) + 2; }

std::optional<std::int64_t> epoch_seconds(std::string_view text) {
  // Nineteen bytes reach to the end of the seconds, so every substring below is in range. The
  // separators between fields are not looked at, and a space may stand for the "T".
  if (text.size() < 19) return std::nullopt;
  const auto year = signed_number(text.substr(0, 4));
  const auto month = signed_number(text.substr(5, 2));
  const auto day = signed_number(text.substr(8, 2));
  const auto hour = signed_number(text.substr(11, 2));
  const auto minute = signed_number(text.substr(14, 2));
  const auto second = signed_number(text.substr(17, 2));
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  return days_from_civil(*year, *month, *day) * 86400 + *hour * 3600 + *minute * 60 + *second;
}

std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  // The views point into the caller's text, which must outlive them. An empty rest ends the loop,
  // so a final line feed adds no line.
  while (!text.empty()) {
    const auto feed = text.find('\n');
    if (feed == std::string_view::npos) {
      out.push_back(text);
      break;
    }
    std::string_view line = text.substr(0, feed);
    if (line.ends_with('\r')) line.remove_suffix(1);
    out.push_back(line);
    text.remove_prefix(feed + 1);
  }
  return out;
}

bool is_fence(std::string_view line) { return utf8::trim_start(line).starts_with("```"); }

}  // namespace velmora::logs::note
