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
};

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

// Hands every finding of every detector row to `sink`, row by row in table order and each
// row's findings in text order, for the matches that start at or after `from`; the text
// before `from` is context only (word boundaries, keep filters). `text` from `from` on must
// be valid UTF-8 and `from` a character boundary. Stops at the first row whose matcher gives
// up, with its failure. `match_limit` bounds each search of the engine.
std::expected<void, MatcherFailed> each_finding(std::string_view text, std::size_t from, FoundSink sink,
                                                std::uint32_t match_limit = engine::kMatchLimit);

// Every finding over valid UTF-8 `text`, sorted by start and, for equal starts, longer
// first (ties keep table order, then text order); or the failure of the first row whose
// matcher gave up. `match_limit` bounds each search of the engine.
std::expected<std::vector<Finding>, MatcherFailed> find(std::string_view text,
                                                        std::uint32_t match_limit = engine::kMatchLimit);

}  // namespace velmora_redact
