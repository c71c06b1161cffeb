#include "ascii.hpp"
#include "engine.hpp"
#include "scan.hpp"
#include "simd.hpp"

// The three phone forms begin with "+", "(" or a digit after a word boundary, so at any
// position at most one of them applies. Word boundaries follow the engine's Unicode word
// characters; for the rare non-ASCII neighbour the engine itself is asked.
namespace velmora_redact::patterns {
namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr int kMinPairs = 7;
constexpr int kMaxPairs = 14;

bool is_phone_separator(char c) {
  return ascii::is_digit(c) || c == '(' || c == ')' || c == '-' || c == ' ' || c == '.';
}

std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Whether a character is a word character as the engine's boundaries see it. ASCII is
// answered here; other characters ask the engine, through one scratch space per scan and
// a memory of the last answer, since text in another script puts the same few characters
// next to digits again and again.
class WordTest {
 public:
  bool at(std::string_view text, std::size_t i) {
    if (i >= text.size()) return false;
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) return ascii::is_word(text[i]);
    const std::string_view character = text.substr(i, sequence_length(b));
    if (character != last_) {
      last_ = character;
      last_is_word_ = ask_engine(character);
    }
    return last_is_word_;
  }

  bool before(std::string_view text, std::size_t i) {
    if (i == 0) return false;
    std::size_t lead = i - 1;
    while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    return at(text, lead);
  }

 private:
  bool ask_engine(std::string_view character) {
    static const engine::Regex word = [] {
      auto compiled = engine::Regex::compile("\\w");
      return compiled ? std::move(*compiled) : engine::Regex();
    }();
    if (!matcher_) matcher_.emplace();
    auto hit = matcher_->next(word, character, 0);
    return hit && hit->has_value();
  }

  std::optional<engine::Matcher> matcher_;
  std::string_view last_;
  bool last_is_word_ = false;
};

bool digits(std::string_view text, std::size_t i, std::size_t count) {
  if (i + count > text.size()) return false;
  for (std::size_t k = 0; k < count; ++k) {
    if (!ascii::is_digit(text[i + k])) return false;
  }
  return true;
}

// The greedy "(separator? digit){7,14}" after "+d", explored as the engine backtracks:
// another pair with a separator, another without, then stopping once seven are in.
bool more_pairs(std::string_view text, std::size_t i, int pairs, std::size_t& end) {
  if (pairs < kMaxPairs) {
    if (i + 1 < text.size() && is_phone_separator(text[i]) && ascii::is_digit(text[i + 1]) &&
        more_pairs(text, i + 2, pairs + 1, end)) {
      return true;
    }
    if (i < text.size() && ascii::is_digit(text[i]) && more_pairs(text, i + 1, pairs + 1, end)) return true;
  }
  if (pairs < kMinPairs) return false;
  end = i;
  return true;
}

std::size_t international_end(std::string_view text, std::size_t i) {
  std::size_t end = npos;
  if (digits(text, i + 1, 1) && more_pairs(text, i + 2, 0, end)) return end;
  return npos;
}

// "(ddd)", an optional space or "-", "ddd", a space or "-", "dddd", a word boundary.
std::size_t parenthesised_end(std::string_view text, std::size_t i, WordTest& word) {
  if (!digits(text, i + 1, 3) || i + 4 >= text.size() || text[i + 4] != ')') return npos;
  std::size_t j = i + 5;
  if (j < text.size() && (text[j] == ' ' || text[j] == '-')) ++j;
  if (!digits(text, j, 3) || j + 3 >= text.size() || (text[j + 3] != ' ' && text[j + 3] != '-')) return npos;
  if (!digits(text, j + 4, 4) || word.at(text, j + 8)) return npos;
  return j + 8;
}

// "ddd-ddd-dddd" between word boundaries (the one before is checked by the caller).
std::size_t dashed_end(std::string_view text, std::size_t i, WordTest& word) {
  if (!digits(text, i, 3) || i + 3 >= text.size() || text[i + 3] != '-') return npos;
  if (!digits(text, i + 4, 3) || i + 7 >= text.size() || text[i + 7] != '-') return npos;
  if (!digits(text, i + 8, 4) || word.at(text, i + 12)) return npos;
  return i + 12;
}

bool may_start(std::string_view text, std::size_t i) {
  const char c = text[i];
  if (c == '+' || c == '(') return digits(text, i + 1, 1);
  return digits(text, i, 3) && i + 3 < text.size() && text[i + 3] == '-';
}

// The next position at or after `i` where a form may begin: "+" or "(" before a digit, or
// three digits before a "-". Ordinary text has digits enough; it rarely has these.
std::size_t next_candidate(std::string_view text, std::size_t i) {
#if defined(__SSE2__)
  // Sixteen positions at once; each looks at most three bytes on.
  for (; i + 19 <= text.size(); i += 16) {
    const char* p = text.data() + i;
    const simd::Block v = simd::load(p);
    const simd::Block next_is_digit = simd::digit(simd::load(p + 1));
    const simd::Block signed_or_open = simd::both(simd::either(simd::eq(v, '+'), simd::eq(v, '(')), next_is_digit);
    const simd::Block dashed = simd::both(simd::both(simd::digit(v), next_is_digit),
                                          simd::both(simd::digit(simd::load(p + 2)), simd::eq(simd::load(p + 3), '-')));
    if (const unsigned m = simd::bits(simd::either(signed_or_open, dashed))) return i + static_cast<std::size_t>(__builtin_ctz(m));
  }
#endif
  while (i < text.size() && !may_start(text, i)) ++i;
  return i;
}

}  // namespace

std::optional<Match> scan_phone(std::string_view text, std::size_t from) {
  WordTest word;
  std::size_t i = from;
  while (true) {
    i = next_candidate(text, i);
    if (i == text.size()) return std::nullopt;
    const char c = text[i];
    if (c == '+' || c == '(') {
      const std::size_t end = c == '+' ? international_end(text, i) : parenthesised_end(text, i, word);
      if (end != npos) return Match{i, end};
      ++i;
    } else if (ascii::is_digit(c)) {
      if (!word.before(text, i)) {
        const std::size_t end = dashed_end(text, i, word);
        if (end != npos) return Match{i, end};
      }
      // No later digit of this run follows a word boundary.
      while (i < text.size() && ascii::is_digit(text[i])) ++i;
    }
  }
}

}  // namespace velmora_redact::patterns
