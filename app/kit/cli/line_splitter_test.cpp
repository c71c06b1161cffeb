/*
 * Feeds the splitter hand-cut chunks and checks both the lines given back at once and the tail
 * that finish returns.
 */
#include "kit/cli/line_splitter.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::cli {
namespace {

TEST(LineSplitterFeed, CutsAtNewlinesAndKeepsTheRest) {
  LineSplitter s;
  EXPECT_EQ(s.feed("a\nb"), QStringList{"a"});
  // The waiting "b" joins "c\r", and the second newline closes an empty line, which is returned
  // rather than skipped.
  EXPECT_EQ(s.feed("c\r\n\n"), (QStringList{"bc\r", ""}));
  EXPECT_EQ(s.feed("tail "), QStringList{});
  EXPECT_EQ(s.finish(), QStringList{"tail "});
  EXPECT_EQ(s.finish(), QStringList{});
}

TEST(LineSplitterFeed, ACharacterSplitAcrossChunksDecodesWhole) {
  LineSplitter s;
  EXPECT_EQ(s.feed("caf\xc3"), QStringList{});
  // The byte 0xC3 waited for 0xA9; 0xFF is not valid UTF-8 and decodes to the replacement
  // character.
  EXPECT_EQ(s.feed("\xa9\n\xff\n"), (QStringList{QString::fromUtf8("caf\u00e9"), QString(QChar(0xFFFD))}));
}

TEST(LineSplitterFeed, ALineOverTheLimitIsDroppedUpToItsNewline) {
  const struct {
    std::vector<QByteArray> chunks;
    QStringList lines;
    QStringList rest;
  } cases[] = {
      {{"abcdefg\nxy\n"}, {"xy"}, {}},                      // however it arrives
      {{"abcde"}, {}, {}},                                  // dropped at once
      {{"ab", "cde", "fg\nok\n"}, {"ok"}, {}},              // and its tail up to the newline
      {{"abcdef", "gh", "i\nnext"}, {}, {"next"}},
      {{"abcd"}, {}, {"abcd"}},                             // at the limit it is kept
  };
  for (const auto& c : cases) {
    // The limit is 4 bytes: "abcdef" is dropped, "gh" and "i" are skipped with it, and "next"
    // starts afresh after the newline.
    LineSplitter s(4);
    QStringList lines;
    for (const QByteArray& chunk : c.chunks) lines += s.feed(chunk);
    EXPECT_EQ(lines, c.lines) << c.chunks.front().constData();
    EXPECT_EQ(s.finish(), c.rest) << c.chunks.front().constData();
  }
}

}  // namespace
}  // namespace velmora::kit::cli
