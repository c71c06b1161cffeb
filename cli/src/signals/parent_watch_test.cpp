/*
 * Runs `parent_in` over a table of texts in which only a whole-string decimal id above 1 comes
 * back as a parent.
 */
#include "signals/parent_watch.hpp"

#include <gtest/gtest.h>

namespace velmora::signals {
namespace {

TEST(ParentWatch, OnlyPlainDecimalIdsAboveInitNameAParent) {
  const struct {
    std::string_view text;
    std::optional<pid_t> parent;
  } cases[] = {
      {"4242", 4242},
      {"2", 2},
      {"1", std::nullopt},  // init adopts orphans: it names no parent
      {"0", std::nullopt},
      {"-7", std::nullopt},
      {"+7", std::nullopt},
      {" 7", std::nullopt},
      {"7 ", std::nullopt},
      {"7x", std::nullopt},
      {"", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  // The quotes make blanks at either end and the empty text visible in a failure.
  for (const auto& c : cases) EXPECT_EQ(parent_in(c.text), c.parent) << "\"" << c.text << "\"";
}

}  // namespace
}  // namespace velmora::signals
