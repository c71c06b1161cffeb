#include <string.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "ascii.hpp"
#include "find.hpp"
#include "utf8_check.hpp"
#include "velmora_redact/redact.hpp"

// A clip keeps a text's head and tail. Cut through a secret, a kept piece can lose what made
// it one to the detectors (a token its prefix, a JWT its header, a value its variable name) and
// go out as it is; a private key that loses its end line takes all that follows it when it is
// redacted. So the cuts move out of every secret they run through, as the detectors find it
// in the text around each cut.
namespace velmora_redact {
namespace {

// How far from a cut the detectors look for a secret through it; a match cut off at the
// edge of what was looked at is followed further.
constexpr std::size_t kReach = 8 * 1024;
// Every detector row but two matches within one line, so the cut's own line holds all their
// matches through it. The two span lines: a private key (armour lines, maybe headers, Base64
// body lines), whose body lines around the cut are walked over up to this far,
constexpr std::size_t kKeyReach = 64 * 1024;
// and an AWS secret whose value stands a line or two below its name. Where the cut's line
// may belong to either, the window takes this much more on either side, in whole lines: a
// key's headers and armour lines, or the name.
constexpr std::size_t kContext = 256;

struct Region {  // [start, end) of the text
  std::size_t start = 0;
  std::size_t end = 0;

  bool holds(const Region& other) const { return start <= other.start && other.end <= end; }
  bool overlaps(const Region& other) const { return start < other.end && other.start < end; }
};

// The findings of the detectors over one region of the text, with their matches.
struct Scan {
  Region region;
  std::vector<Found> found;
};

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t char_floor(std::string_view text, std::size_t i) {
  while (i > 0 && i < text.size() && is_continuation(text[i])) --i;
  return i;
}

std::size_t char_ceil(std::string_view text, std::size_t i) {
  while (i < text.size() && is_continuation(text[i])) ++i;
  return i;
}

std::size_t minus(std::size_t a, std::size_t b) { return a > b ? a - b : 0; }

// Start of the line that holds `i`, or `floor` when that line begins before it.
std::size_t line_start(std::string_view text, std::size_t i, std::size_t floor) {
  const void* lf = memrchr(text.data() + floor, '\n', i - floor);
  return lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1 : char_floor(text, floor);
}

// End of the line that holds `i`, its line break included, or `ceiling` when it ends after it.
std::size_t line_end(std::string_view text, std::size_t i, std::size_t ceiling) {
  const void* lf = memchr(text.data() + i, '\n', ceiling - i);
  return lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1 : char_ceil(text, ceiling);
}

constexpr bool is_base64(char c) { return ascii::is_alnum(c) || c == '+' || c == '/' || c == '='; }
constexpr bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
constexpr ascii::ByteSet is_base64_char = ascii::byte_set(is_base64);
// What a line of a key's body or an AWS value below its name is made of.
constexpr ascii::ByteSet is_value_char =
    ascii::byte_set([](char c) { return is_base64(c) || is_blank(c) || c == '"' || c == '\''; });

// A line of an armoured key's body: Base64 characters only.
bool is_body_line(std::string_view line) {
  const std::size_t end = line.find_last_not_of("\r\n") + 1;
  return end > 0 && std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(end), is_base64_char);
}

// A line that may be part of a secret spanning lines: a key's body or an AWS value (Base64,
// white space and quotes only), or a name whose value follows below (ending in ":" or "=").
bool may_span_lines(std::string_view line) {
  if (std::all_of(line.begin(), line.end(), is_value_char)) return true;
  std::size_t end = line.size();
  while (end > 0 && (is_blank(line[end - 1]) || line[end - 1] == '"' || line[end - 1] == '\'')) --end;
  return end > 0 && (line[end - 1] == ':' || line[end - 1] == '=');
}

// The text the detectors must see to find every match through `cut`: the cut's line, with
// more only where a secret may span lines.
Region window(std::string_view text, std::size_t cut) {
  const Region line{line_start(text, cut, minus(cut, kReach)), line_end(text, cut, std::min(text.size(), cut + kReach))};
  Region r = line;
  // Whole lines only: a line longer than the reach is no key's.
  const std::size_t floor = minus(cut, kKeyReach);
  while (r.start > floor && text[r.start - 1] == '\n') {
    const std::size_t before = line_start(text, r.start - 1, floor);
    if (!is_body_line(text.substr(before, r.start - before))) break;
    r.start = before;
  }
  const std::size_t ceiling = std::min(text.size(), cut + kKeyReach);
  while (r.end < ceiling && text[r.end - 1] == '\n') {
    const std::size_t after = line_end(text, r.end, ceiling);
    if (!is_body_line(text.substr(r.end, after - r.end))) break;
    r.end = after;
  }
  const bool walked = r.start != line.start || r.end != line.end;
  if (!walked && !may_span_lines(text.substr(line.start, line.end - line.start))) return r;
  const std::size_t end = std::min(text.size(), r.end + kContext);
  return {line_start(text, minus(r.start, kContext), minus(r.start, 2 * kContext)),
          line_end(text, end, std::min(text.size(), end + kContext))};
}

// Runs the detectors over the scan's region; false when they cannot vouch for it.
bool run_detectors(std::string_view text, Scan& scan) {
  scan.found.clear();
  // The character before the region is context to the detectors, so it must be UTF-8 too.
  std::size_t checked = scan.region.start;
  if (checked > 0) {
    --checked;
    while (checked > 0 && scan.region.start - checked < 4 && is_continuation(text[checked])) --checked;
  }
  if (first_invalid_utf8(text.substr(checked, scan.region.end - checked))) return false;
  auto done = each_finding(text.substr(0, scan.region.end), scan.region.start,
                           [&](const Found& found) { scan.found.push_back(found); });
  return done.has_value();
}

// Scans `region` together with the scanned regions it overlaps, which it replaces.
bool rescan(std::string_view text, std::vector<Scan>& scans, Region region) {
  std::erase_if(scans, [&](const Scan& scan) {
    if (!scan.region.overlaps(region)) return false;
    region = {std::min(region.start, scan.region.start), std::max(region.end, scan.region.end)};
    return true;
  });
  Scan& scan = scans.emplace_back(Scan{region, {}});
  return run_detectors(text, scan);
}

bool crosses(const Found& found, std::size_t cut) { return found.match_start < cut && cut < found.match_end; }

// A region grown past the edge that cuts off a match through one of `cuts`, if any: the
// secret may go on beyond what was scanned. A match that starts where a line does is no
// piece of a longer one: the rows that span lines begin with a name or an armour line.
std::optional<Region> past_cut_off_match(std::string_view text, const std::vector<Scan>& scans,
                                         const std::vector<std::size_t>& cuts) {
  for (const Scan& scan : scans) {
    const Region& r = scan.region;
    const std::size_t step = std::max(kReach, r.end - r.start);
    for (const Found& found : scan.found) {
      if (std::none_of(cuts.begin(), cuts.end(), [&](std::size_t cut) { return crosses(found, cut); })) continue;
      Region grown = r;
      if (found.match_start == r.start && r.start > 0 && text[r.start - 1] != '\n') {
        grown.start = char_floor(text, minus(r.start, step));
      }
      if (found.match_end == r.end && r.end < text.size()) grown.end = char_ceil(text, std::min(text.size(), r.end + step));
      if (grown.start != r.start || grown.end != r.end) return grown;
    }
  }
  return std::nullopt;
}

// Moves each cut out of the secrets it runs through, over and over, since a moved cut may
// land in another match. A cut through a match's context (the name before a value) moves
// too, when what it keeps of the finding could no longer be recognised. True when a cut moved.
bool move_out_of_secrets(Cut& cut, const std::vector<Scan>& scans) {
  bool moved = false;
  for (bool again = true; again; moved |= again) {
    again = false;
    for (const Scan& scan : scans) {
      for (const Found& found : scan.found) {
        if (crosses(found, cut.head_end) && found.finding.start < cut.head_end) {
          cut.head_end = found.finding.start;
          again = true;
        }
        if (crosses(found, cut.tail_start) && found.finding.end > cut.tail_start) {
          cut.tail_start = found.finding.end;
          again = true;
        }
      }
    }
  }
  return moved;
}

}  // namespace

Cut cut_around_secrets(std::string_view text, Cut cut) {
  cut.tail_start = std::min(cut.tail_start, text.size());
  cut.head_end = std::min(cut.head_end, cut.tail_start);
  const Cut nothing_kept{0, text.size()};
  std::vector<Scan> scans;
  for (;;) {
    // A cut that keeps nothing on its side (a head ending at 0, a tail starting at the end) splits nothing.
    std::vector<std::size_t> cuts;
    if (cut.head_end > 0) cuts.push_back(cut.head_end);
    if (cut.tail_start < text.size()) cuts.push_back(cut.tail_start);

    // The windows not yet scanned, joined where they overlap so that each text is scanned once.
    std::vector<Region> wanted;
    for (std::size_t at : cuts) {
      Region want = window(text, at);
      if (std::any_of(scans.begin(), scans.end(), [&](const Scan& scan) { return scan.region.holds(want); })) continue;
      if (!wanted.empty() && wanted.back().overlaps(want)) {
        want = {std::min(want.start, wanted.back().start), std::max(want.end, wanted.back().end)};
        wanted.pop_back();
      }
      wanted.push_back(want);
    }
    for (const Region& want : wanted) {
      if (!rescan(text, scans, want)) return nothing_kept;
    }
    if (auto grown = past_cut_off_match(text, scans, cuts)) {
      if (!rescan(text, scans, *grown)) return nothing_kept;
      continue;
    }
    // Every cut's window is scanned now; a cut that moves needs its new one.
    if (!move_out_of_secrets(cut, scans)) return cut;
  }
}

}  // namespace velmora_redact
