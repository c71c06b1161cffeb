/*
 * Derives three views of the detector table, each built on first use and then shared unchanged for
 * the rest of the process: the compiled patterns, an index of witness literals, and a bit mask of
 * the rows whose matches can run over line breaks. All three follow the row order of table(), so
 * one row number means the same detector in each.
 */
#include <cstdio>
#include <cstdlib>

#include "patterns.hpp"

namespace velmora_redact::patterns::detectors {
namespace {

std::vector<Compiled> build() {
  std::vector<Compiled> rows;
  rows.reserve(table().size());
  for (const Spec& spec : table()) {
    Compiled row{engine::Regex(), spec.keep, spec.kind, spec.group, spec.scan};
    // A row with its own scan function keeps an empty Regex, and its pattern is never compiled.
    if (spec.scan == nullptr) {
      auto regex = engine::Regex::compile(spec.pattern);
      if (!regex) {
        // Only a defective table gets here, never an input.
        std::fprintf(stderr, "bad %.*s pattern: %s\n", static_cast<int>(spec.kind.name().size()), spec.kind.name().data(),
                     regex.error().c_str());
        std::abort();
      }
      row.regex = std::move(*regex);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

const std::vector<Compiled>& compiled() {
  static const std::vector<Compiled> rows = build();
  return rows;
}

const LiteralIndex& witnesses() {
  static const LiteralIndex index = [] {
    LiteralIndex built;
    const auto& rows = table();
    for (unsigned row = 0; row < rows.size(); ++row) {
      for (std::string_view literal : rows[row].witnesses) built.add(literal, rows[row].caseless, row);
    }
    return built;
  }();
  return index;
}

std::uint32_t spanning_lines() {
  static const std::uint32_t rows = [] {
    std::uint32_t bits = 0;
    const auto& specs = table();
    // Bit n stands for row n, so rows 1 and 4 would give 2 + 16 = 18. Row numbers must stay below
    // 32 to fit the mask.
    for (unsigned row = 0; row < specs.size(); ++row) bits |= specs[row].spans_lines ? 1u << row : 0u;
    return bits;
  }();
  return rows;
}

}  // namespace velmora_redact::patterns::detectors
