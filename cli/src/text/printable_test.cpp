/*
 * Compares the output of printable with exact bytes for tabs, escape sequences, C1 codes and
 * broken UTF-8.
 */
#include "text/printable.hpp"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// In the "red" row only the escape byte is replaced; the "[31m" after it stays as plain text.
TEST(Printable, NeutralisesControlsOneForOne) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain\ttext\nline", "plain\ttext\nline"},
      {"red \x1b[31m!", "red \xEF\xBF\xBD[31m!"},
      {"cr\r bell\x07 del\x7F", "cr\xEF\xBF\xBD bell\xEF\xBF\xBD del\xEF\xBF\xBD"},
      {"c1 \xC2\x9B", "c1 \xEF\xBF\xBD"},
      {"caf\xC3\xA9 \xFF", "caf\xC3\xA9 \xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(printable(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace velmora
