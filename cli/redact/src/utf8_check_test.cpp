#include "utf8_check.hpp"

#include <gtest/gtest.h>

namespace velmora_redact {
namespace {

// The matcher is told to skip its own checks, so everything it must not see is refused here.
TEST(Utf8Check, FindsTheFirstByteOfAnIllFormedSequence) {
  const std::vector<std::pair<std::string, std::optional<std::size_t>>> cases = {
      {"", std::nullopt},
      {"plain ASCII text that is longer than eight bytes", std::nullopt},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", std::nullopt},  // 2, 3, 4 bytes, U+10FFFF
      {"abcdefgh\x80", 8},                // lone continuation byte after an ASCII block
      {"ab\xC0\xAF", 2},                  // overlong "/"
      {"ab\xE0\x80\xAF", 2},              // overlong three-byte form
      {"ab\xED\xA0\x80", 2},              // surrogate U+D800
      {"ab\xF4\x90\x80\x80", 2},          // above U+10FFFF
      {"ab\xF5\x80\x80\x80", 2},          // lead byte never used
      {"ab\xE2\x82", 2},                  // cut off at the end
      {"ab\xE2\x28\xA1", 2},              // continuation missing
      {"\xC3\xA9\xC3", 2},                // valid, then truncated
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(first_invalid_utf8(text), expected) << text;
}

}  // namespace
}  // namespace velmora_redact
