#include <string.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "find.hpp"
#include "utf8_check.hpp"
#include "velmora_redact/redact.hpp"

// A clip keeps a text's head and tail. Cut through a secret, a kept piece can lose what made
// it one to the detectors (a token its prefix, a JWT its header, a value its variable name) and
// go out as it is; a private key that loses its end line takes all that follows it when it is
// redacted. So the cuts move out of every secret they run through.
//
// The detectors must see around a cut exactly what they see in the whole text, or a cut stops
// inside a secret whose start lies beyond what they looked at. So they read whole units: the
// two rows whose matches can run over line breaks read the whole text (each needs a rare
// literal, so most texts are ruled out at once), every other row reads the whole lines the
// cuts fall in, from the line's start as the whole text's search would. Each line is read once
// however often a cut moves inside it, so the cost is linear in what is read, and at most that
// of redacting the text whole.
namespace velmora_redact {
namespace {

// Rounds of reading a further line or settling a further match; a text that needs more is
// built against the cut, and nothing of it is kept.
constexpr std::size_t kMaxRounds = 64;
// Matches a tail cut may move past because the kept tail's search would frame later secrets
// otherwise; each costs a search of the rest of its line by one row. Ordinary text needs one
// at most; a text that needs more keeps no tail.
constexpr std::size_t kMaxReframings = 4;

struct Line {  // [start, end), its line break included
  std::size_t start = 0;
  std::size_t end = 0;
};

// Whether a cut at `at` splits a line: only then can a match within one line run through it.
bool splits_a_line(std::string_view text, std::size_t at) { return at > 0 && at < text.size() && text[at - 1] != '\n'; }

Line line_around(std::string_view text, std::size_t at) {
  const void* before = memrchr(text.data(), '\n', at);
  const void* after = memchr(text.data() + at, '\n', text.size() - at);
  return {before != nullptr ? static_cast<std::size_t>(static_cast<const char*>(before) - text.data()) + 1 : 0,
          after != nullptr ? static_cast<std::size_t>(static_cast<const char*>(after) - text.data()) + 1 : text.size()};
}

// The positions strictly between `after` and `before`, where a cut may not fall.
struct Block {
  std::size_t after = 0;
  std::size_t before = 0;
};

// A head cut may not fall inside a match past the start of what it redacts: the kept piece
// would end in a part of a secret that no longer reads as one. The name before a value may stay.
Block head_block(const Found& found) { return {found.finding.start, found.match_end}; }
// A tail cut may not fall inside a match before the end of what it redacts.
Block tail_block(const Found& found) { return {found.match_start, found.finding.end}; }

// Which way a cut moves: a head cut towards the start, a tail cut towards the end.
enum class Toward { Start, End };

// The nearest position from `at`, going `toward`, that no block holds. Most cuts cross no
// block or one, and a few passes settle them; a long chain of blocks is taken in order of the
// edge the cut moves to instead, where each block is seen once: a block passed over lies beyond
// every position the cut can still reach.
template <Toward toward>
std::size_t clear_of(std::vector<Block> blocks, std::size_t at) {
  constexpr bool to_start = toward == Toward::Start;
  auto edge = [](const Block& block) { return to_start ? block.after : block.before; };
  auto further = [](std::size_t a, std::size_t b) { return to_start ? std::min(a, b) : std::max(a, b); };
  auto holds = [](const Block& block, std::size_t position) { return block.after < position && position < block.before; };
  for (int pass = 0; pass < 4; ++pass) {
    std::size_t next = at;
    for (const Block& block : blocks) {
      if (holds(block, at)) next = further(next, edge(block));
    }
    if (next == at) return at;
    at = next;
  }
  std::sort(blocks.begin(), blocks.end(),
            [&](const Block& a, const Block& b) { return to_start ? edge(a) > edge(b) : edge(a) < edge(b); });
  for (const Block& block : blocks) {
    if (holds(block, at)) at = edge(block);
  }
  return at;
}

bool crosses(const Found& found, std::size_t at) { return found.match_start < at && at < found.match_end; }

// What the detectors found so far, and the lines they read.
class Reading {
 public:
  explicit Reading(std::string_view text) : text_(text), witnessed_(rows_witnessed(text)) {}

  bool read_whole_text_rows() { return read(text_, 0, witnessed_ & rows_spanning_lines()); }

  // Reads the line a cut at `at` splits, unless it was read; false when the detectors fail.
  bool read_line_of(std::size_t at, bool& read_more) {
    if (!splits_a_line(text_, at)) return true;
    const Line line = line_around(text_, at);
    if (std::find(lines_.begin(), lines_.end(), line.start) != lines_.end()) return true;
    lines_.push_back(line.start);
    read_more = true;
    return read(text_.substr(0, line.end), line.start, witnessed_ & ~rows_spanning_lines());
  }

  std::vector<Block> blocks(Block (*block_of)(const Found&)) const {
    std::vector<Block> out;
    out.reserve(found_.size());
    for (const Found& found : found_) {
      if (found.redacts) out.push_back(block_of(found));
    }
    return out;
  }

  // A match that redacts nothing through the tail cut, whose row's search in the kept tail would
  // start at the cut rather than after the match, and could frame a later secret of that row
  // otherwise than the whole text's search does (a run of Base64 met in other places, say).
  // Such a match is a block to the tail cut too.
  std::optional<Block> tail_misframed_by(std::size_t at) const {
    for (const Found& found : found_) {
      if (found.redacts || !crosses(found, at) || (rows_spanning_lines() >> found.row & 1) != 0) continue;
      if (frames_differently(found, at)) return Block{found.match_start, found.match_end};
    }
    return std::nullopt;
  }

 private:
  bool read(std::string_view text, std::size_t from, RowSet rows) {
    if (rows == 0) return true;
    return each_match(text, from, rows, [&](const Found& found) { found_.push_back(found); }).has_value();
  }

  // Walks the row's matches after `skipped` in the whole text beside those of a search that
  // starts at `at`, until both resume at one place; true if a finding comes first.
  bool frames_differently(const Found& skipped, std::size_t at) const {
    const std::size_t line_end = line_around(text_, at).end;
    std::vector<Found> whole;
    for (const Found& found : found_) {
      if (found.row == skipped.row && found.match_start >= skipped.match_end && found.match_start < line_end) {
        whole.push_back(found);
      }
    }
    std::sort(whole.begin(), whole.end(), [](const Found& a, const Found& b) { return a.match_start < b.match_start; });
    std::vector<Found> kept;
    auto searched = each_match(text_.substr(0, line_end), at, RowSet{1} << skipped.row,
                               [&](const Found& found) { kept.push_back(found); });
    if (!searched) return true;
    std::size_t whole_at = skipped.match_end;
    std::size_t kept_at = at;
    auto next_whole = whole.begin();
    auto next_kept = kept.begin();
    while (whole_at != kept_at) {
      // Whichever search is behind takes its next match; one that starts past the other's
      // place is where both searches go next.
      if (kept_at < whole_at) {
        if (next_kept == kept.end() || next_kept->match_start >= whole_at) return false;
        kept_at = (next_kept++)->match_end;
      } else {
        if (next_whole == whole.end() || next_whole->match_start >= kept_at) return false;
        if (next_whole->redacts) return true;
        whole_at = (next_whole++)->match_end;
      }
    }
    return false;
  }

  std::string_view text_;
  RowSet witnessed_;
  std::vector<Found> found_;
  std::vector<std::size_t> lines_;  // the starts of the lines read
};

}  // namespace

Cut cut_around_secrets(std::string_view text, Cut cut) {
  cut.tail_start = std::min(cut.tail_start, text.size());
  cut.head_end = std::min(cut.head_end, cut.tail_start);
  const Cut nothing_kept{0, text.size()};
  if (cut == nothing_kept) return cut;
  // What the detectors cannot read is not kept.
  if (first_invalid_utf8(text)) return nothing_kept;
  Reading reading(text);
  if (!reading.read_whole_text_rows()) return nothing_kept;
  std::vector<Block> misframing;
  for (std::size_t round = 0; round < kMaxRounds; ++round) {
    // Each cut moves out of what is known; a cut that lands in a line not read yet needs it read.
    std::vector<Block> tail_blocks = reading.blocks(tail_block);
    tail_blocks.insert(tail_blocks.end(), misframing.begin(), misframing.end());
    const Cut moved{clear_of<Toward::Start>(reading.blocks(head_block), cut.head_end),
                    clear_of<Toward::End>(std::move(tail_blocks), cut.tail_start)};
    bool read_more = false;
    if (!reading.read_line_of(moved.head_end, read_more) || !reading.read_line_of(moved.tail_start, read_more)) {
      return nothing_kept;
    }
    if (read_more) continue;
    auto misframed = reading.tail_misframed_by(moved.tail_start);
    if (!misframed) return moved;
    if (misframing.size() == kMaxReframings) return {moved.head_end, text.size()};
    misframing.push_back(*misframed);
  }
  return nothing_kept;
}

}  // namespace velmora_redact
