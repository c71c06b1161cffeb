#include "kit/cli/line_splitter.hpp"

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit {
namespace {

TEST(LineSplitterFeed, CutsAtNewlinesAndKeepsTheRest) {
  LineSplitter s;
  EXPECT_EQ(s.feed("a\nb"), QStringList{"a"});
  EXPECT_EQ(s.feed("c\r\n\n"), (QStringList{"bc\r", ""}));
  EXPECT_EQ(s.feed("tail "), QStringList{});
  EXPECT_EQ(s.finish(), QStringList{"tail "});
  EXPECT_EQ(s.finish(), QStringList{});
}

TEST(LineSplitterFeed, ACharacterSplitAcrossChunksDecodesWhole) {
  LineSplitter s;
  EXPECT_EQ(s.feed("caf\xc3"), QStringList{});
  EXPECT_EQ(s.feed("\xa9\n\xff\n"), (QStringList{QString::fromUtf8("caf\u00e9"), QString(QChar(0xFFFD))}));
}

}  // namespace
}  // namespace velmora::kit
