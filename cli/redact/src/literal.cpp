#include "literal.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velmora_redact {
namespace {

constexpr std::size_t kStarts = 1 << 16;

std::uint16_t start_of(char first, char second) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(first) | static_cast<unsigned char>(second) << 8);
}

// Only a defective detector table gets here, never an input.
[[noreturn]] void defective(const char* what) {
  std::fprintf(stderr, "bad witness table: %s\n", what);
  std::abort();
}

char flip_case(char c) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return letter ? static_cast<char>(c ^ 0x20) : c;
}

}  // namespace

LiteralIndex::LiteralIndex() : starts_(kStarts / 64), slot_of_start_(kStarts), slots_(1) {}

void LiteralIndex::add(std::string_view literal, bool caseless, unsigned row) {
  if (literal.size() < 2 || row >= 32) defective("a literal needs two bytes and a row below 32");
  const Witness witness{std::string(literal), caseless, std::uint32_t{1} << row};
  witnessed_rows_ |= witness.row_bit;
  std::vector<std::uint16_t> starts = {start_of(literal[0], literal[1])};
  if (caseless) {
    starts.push_back(start_of(flip_case(literal[0]), literal[1]));
    starts.push_back(start_of(literal[0], flip_case(literal[1])));
    starts.push_back(start_of(flip_case(literal[0]), flip_case(literal[1])));
  }
  for (std::uint16_t start : starts) {
    if (slot_of_start_[start] == 0) {
      if (slots_.size() > 255) defective("more than 255 distinct literal starts");
      slot_of_start_[start] = static_cast<std::uint8_t>(slots_.size());
      slots_.emplace_back();
      starts_[start / 64] |= std::uint64_t{1} << (start % 64);
    }
    auto& slot = slots_[slot_of_start_[start]];
    bool known = false;
    for (const Witness& w : slot) known |= w.literal == witness.literal && w.row_bit == witness.row_bit;
    if (!known) slot.push_back(witness);
  }
}

bool LiteralIndex::starts_here(std::string_view text, std::size_t i, const Witness& w) const {
  if (text.size() - i < w.literal.size()) return false;
  if (!w.caseless) return std::memcmp(text.data() + i, w.literal.data(), w.literal.size()) == 0;
  for (std::size_t k = 0; k < w.literal.size(); ++k) {
    const char c = text[i + k];
    if (c != w.literal[k] && c != flip_case(w.literal[k])) return false;
  }
  return true;
}

std::uint32_t LiteralIndex::rows_to_run(std::string_view text) const {
  std::uint32_t found = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const std::uint16_t start = static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8);
    if ((starts_[start / 64] >> (start % 64) & 1) == 0) continue;
    for (const Witness& w : slots_[slot_of_start_[start]]) {
      if ((found & w.row_bit) == 0 && starts_here(text, i, w)) found |= w.row_bit;
    }
    if (found == witnessed_rows_) break;
  }
  return found | ~witnessed_rows_;
}

}  // namespace velmora_redact
