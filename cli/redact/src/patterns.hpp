#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine.hpp"
#include "literal.hpp"
#include "velmora_redact/redact.hpp"

// The detector table: what each row matches, and the row compiled for use.
namespace velmora_redact::patterns {

// Answers whether a span of `text` stays a finding.
using Keep = bool (*)(std::string_view text, std::size_t start, std::size_t end);

struct Match {
  std::size_t start = 0;
  std::size_t end = 0;
};
// A hand-written matcher: the leftmost match of the row's pattern starting at or after
// `from`, exactly as the engine would find it. Rows whose pattern the engine runs too
// slowly over ordinary text have one; they are all whole-match rows.
using Scanner = std::optional<Match> (*)(std::string_view text, std::size_t from);

struct Spec {
  std::string pattern;
  Keep keep = nullptr;  // nullptr: every span stays
  Kind kind;
  bool group = false;  // capture group 1 is the span, not the whole match
  // Speed only, never meaning: a hand-written scanner to run instead of the engine, and
  // literals of which every match holds one (ASCII letters in either case with `caseless`),
  // so that a text without any of them skips the row.
  Scanner scan = nullptr;
  std::vector<std::string_view> witnesses = {};
  bool caseless = false;
  // Whether a match can run over a line break; every other row matches within one line.
  bool spans_lines = false;
};

// The 24 rows in table order; the order decides ties.
const std::vector<Spec>& table();

bool keep_bare_key(std::string_view text, std::size_t start, std::size_t end);
bool keep_public_ip(std::string_view text, std::size_t start, std::size_t end);
bool keep_interesting_entropy(std::string_view text, std::size_t start, std::size_t end);

struct Compiled {
  engine::Regex regex;  // empty for rows with a scanner
  Keep keep = nullptr;
  Kind kind;
  bool group = false;
  Scanner scan = nullptr;
};

namespace detectors {
// The process-wide compiled table, built on first use (once, even under concurrent first
// calls) and never freed. A row that does not compile stops the program.
const std::vector<Compiled>& compiled();
// The witnesses of the rows, indexed by row number.
const LiteralIndex& witnesses();
// The rows whose matches can run over a line break, a bit per row number.
std::uint32_t spanning_lines();
}  // namespace detectors

}  // namespace velmora_redact::patterns
