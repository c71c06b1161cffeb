#include "kit/cli/last_line.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::cli {
namespace {

TEST(LastLine, KeepsTheLastNonEmptyLineHoweverTheBytesArrive) {
  const struct {
    std::vector<QByteArray> chunks;
    std::optional<QString> last;
  } cases[] = {
      {{"one\ntwo\n"}, u"two"_qs},
      {{"one\n", "\n\n"}, u"one"_qs},                                    // newlines alone change nothing
      {{"first\nsec", "ond"}, u"second"_qs},                             // a line across reads, no final newline
      {{"caf\xc3", "\xa9 failed\n"}, QString::fromUtf8("caf\u00e9 failed")},  // a character across reads
      {{"error: Bearer ", "abcdefgh12345678\n"}, u"error: Bearer abcdefgh12345678"_qs},
      {{"ok\n", std::string(70000, 'x').c_str(), "\n"}, u"ok"_qs},       // a runaway line is passed over
      {{}, std::nullopt},
      {{"\n\n"}, std::nullopt},
  };
  for (const auto& c : cases) {
    LastLine last;
    for (const QByteArray& chunk : c.chunks) last.feed(chunk);
    EXPECT_EQ(last.finish(), c.last) << (c.chunks.empty() ? "" : c.chunks.front().constData());
  }
}

}  // namespace
}  // namespace velmora::kit::cli
