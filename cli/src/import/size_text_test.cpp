/*
 * Pins the text at the unit borders, with 1048575 bytes rounding up to "1024.0 KiB" and 2^40
 * staying in GiB, the largest unit.
 */
#include "import/size_text.hpp"

#include <gtest/gtest.h>

namespace velmora::import {
namespace {

TEST(SizeText, UnitBorders) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KiB"},
      {1536, "1.5 KiB"},
      {1048575, "1024.0 KiB"},
      {1048576, "1.0 MiB"},
      {std::uint64_t{1} << 30, "1.0 GiB"},
      {std::uint64_t{1} << 40, "1024.0 GiB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(size_text(bytes), text) << bytes;
}

}  // namespace
}  // namespace velmora::import
