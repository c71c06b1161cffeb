#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora_redact {

// Literals that witness detector rows: a row with witnesses can only match a text that holds
// one of them. One pass over the text tells which rows are worth running, far cheaper than a
// substring search per literal.
class LiteralIndex {
 public:
  LiteralIndex();

  // `literal` has at least three bytes; with `caseless`, ASCII letters match in either case.
  void add(std::string_view literal, bool caseless, unsigned row);

  // How the text is searched: a position at a time, or that many positions at once. The
  // answer is the same; the widest the processor has is the default.
  enum class Scan { Bytewise, Sixteen, ThirtyTwo };
  static bool supported(Scan scan);

  // Bit `row` is set for every row with a witness in `text`, and for every row that has none.
  std::uint32_t rows_to_run(std::string_view text) const { return rows_to_run(scan_, text); }
  std::uint32_t rows_to_run(Scan scan, std::string_view text) const;

 private:
  struct Witness {
    std::string literal;
    bool caseless;
    std::uint32_t row_bit;
  };
  bool starts_here(std::string_view text, std::size_t i, const Witness& w) const;
  // Notes the rows witnessed at position `i` in `found`; true once every row is found.
  bool check(std::string_view text, std::size_t i, std::uint32_t& found) const;
  // Checks the positions `block_start + k` for each bit k of `candidates`; true once every row is found.
  bool check_candidates(std::string_view text, std::size_t block_start, std::uint32_t candidates,
                        std::uint32_t& found) const;
  // From position `from` to the end, a position at a time.
  std::uint32_t rows_from(std::string_view text, std::size_t from, std::uint32_t found) const;
  std::uint32_t rows_to_run_sixteen(std::string_view text) const;
  std::uint32_t rows_to_run_thirty_two(std::string_view text) const;

  // The first two bytes of the literals, a bit per pair: a cheap test that turns away
  // almost every position before the start is hashed.
  std::vector<std::uint64_t> pairs_;
  // Hashed three-byte starts of the literals: a bit per hash, and the witnesses of each.
  std::vector<std::uint64_t> starts_;
  std::vector<std::uint8_t> slot_of_start_;
  std::vector<std::vector<Witness>> slots_;
  // Nibble tables of the literals' first three bytes, a bit per bucket of pairs: a position
  // whose six lookups share no bit starts no literal. Sixteen or thirty-two positions are tested at once.
  // The third byte matters: many literals open with a pair common in words ("ey", "wh",
  // "po"), but few words go on as they do.
  std::array<std::uint8_t, 16> first_low_{}, first_high_{}, second_low_{}, second_high_{}, third_low_{}, third_high_{};
  Scan scan_;
  std::uint32_t witnessed_rows_ = 0;
};

}  // namespace velmora_redact
