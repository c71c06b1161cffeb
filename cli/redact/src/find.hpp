#pragma once

#include <cstdint>
#include <expected>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine.hpp"
#include "velmora_redact/redact.hpp"

namespace velmora_redact {

// A finding with the whole match it came from. A row that takes a capture group matches
// more than it redacts (a variable name, a URL's scheme and user, "/home/"), and without
// that context what it redacts may no longer read as a secret.
struct Found {
  Finding finding;
  std::size_t match_start = 0;
  std::size_t match_end = 0;
  // False for a match that yields no finding (a keep filter turned it away, or it holds a
  // marker): it still took its text, so the row's next match starts after it.
  bool redacts = true;
  std::uint8_t row = 0;  // of the detector table
};

// A set of detector rows: bit i stands for row i of the table.
using RowSet = std::uint32_t;

// The rows with witnesses in `text`, and every row that has none: the rows worth running.
RowSet rows_witnessed(std::string_view text);
// The rows whose matches can run over a line break (a private key; an AWS secret below its
// name); every other row matches within one line.
RowSet rows_spanning_lines();

// Where findings go as they are made: a borrowed callable that takes a `const Found&`.
class FoundSink {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FoundSink>)
  FoundSink(F&& f)  // NOLINT: any such callable is a sink
      : object_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* object, const Found& found) { (*static_cast<std::remove_reference_t<F>*>(object))(found); }) {}

  void operator()(const Found& found) const { call_(object_, found); }

 private:
  void* object_;
  void (*call_)(void*, const Found&);
};

// Hands every match of the detector rows in `rows` to `sink`, row by row in table order and
// each row's matches in text order, for the matches that start at or after `from`: those
// that yield a finding, and those that do not (`redacts` false). The text before `from` is
// context only (word boundaries, keep filters). `text` from `from` on must be valid UTF-8 and
// `from` a character boundary. Stops at the first row whose matcher gives up, with its
// failure. `match_limit` bounds each search of the engine.
std::expected<void, MatcherFailed> each_match(std::string_view text, std::size_t from, RowSet rows, FoundSink sink,
                                              std::uint32_t match_limit = engine::kMatchLimit);

// Every finding over valid UTF-8 `text`, sorted by start and, for equal starts, longer
// first (ties keep table order, then text order); or the failure of the first row whose
// matcher gave up. `match_limit` bounds each search of the engine.
std::expected<std::vector<Finding>, MatcherFailed> find(std::string_view text,
                                                        std::uint32_t match_limit = engine::kMatchLimit);

}  // namespace velmora_redact
