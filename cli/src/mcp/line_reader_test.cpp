/*
 * Feeds whole inputs through LineReader and compares the full list of results, so each case also
 * pins where reading stops. In-memory text stands in for a stream, and a stream opened only for
 * writing gives the read failure. The cases cover line ends, invalid UTF-8 and the byte cap.
 */
#include "mcp/line_reader.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace velmora::mcp {
namespace {

// What a reader gives for a whole input: its lines ("<too long>" for one over the cap),
// then "<end>" or "<error: …>".
std::vector<std::string> read_all(std::string input, std::size_t cap = kMaxLineBytes) {
  // fmemopen may refuse a size of zero, so an empty input is read from /dev/null, which is at its
  // end at once.
  std::FILE* stream = input.empty() ? std::fopen("/dev/null", "r") : ::fmemopen(input.data(), input.size(), "r");
  EXPECT_NE(stream, nullptr);
  LineReader reader(stream, cap);
  std::vector<std::string> seen;
  for (;;) {
    auto line = reader.next();
    if (!line) {
      seen.push_back("<error: " + line.error() + ">");
      break;
    }
    if (!*line) {
      seen.push_back("<end>");
      break;
    }
    seen.push_back((*line)->too_long ? "<too long>" : (*line)->text);
  }
  std::fclose(stream);
  return seen;
}

TEST(LineReader, SplitsLinesAndDropsTheirEnds) {
  struct Case {
    std::string input;
    std::vector<std::string> lines;
  };
  // Only one "\r" directly before "\n" belongs to the line end: "a\rb\r\r\n" keeps "a\rb\r", and
  // "tail\r" keeps its own. The bytes ed a0 80 would encode a surrogate, which UTF-8 forbids.
  const Case cases[] = {
      {"", {"<end>"}},
      {"a\nb\n", {"a", "b", "<end>"}},
      {"a\r\nb", {"a", "b", "<end>"}},
      {"\n\r\n", {"", "", "<end>"}},
      {"a\rb\r\r\n", {"a\rb\r", "<end>"}},
      {"tail\r", {"tail\r", "<end>"}},
      {std::string("nul\0inside\n", 11), {std::string("nul\0inside", 10), "<end>"}},
      {std::string(100000, 'x') + "\n", {std::string(100000, 'x'), "<end>"}},
      {"é\n\xff\nnever\n", {"é", "<error: the input is not valid UTF-8>"}},
      {"ok\n\xed\xa0\x80\n", {"ok", "<error: the input is not valid UTF-8>"}},
  };
  for (const auto& c : cases) EXPECT_EQ(read_all(c.input), c.lines) << c.input;
}

TEST(LineReader, ALineOverTheCapIsPassedOverToItsEnd) {
  // The cap counts the "\r" too: "1234567\r" is exactly 8 bytes and fits, while a ninth byte makes
  // a line too long. The \xff in a passed-over line raises no error because that text was already
  // dropped.
  EXPECT_EQ(read_all("12345678\n123456789\nok\r\n123456789\xff\n1234567\r\n", 8),
            (std::vector<std::string>{"12345678", "<too long>", "ok", "<too long>", "1234567", "<end>"}));
  EXPECT_EQ(read_all("123456789", 8), (std::vector<std::string>{"<too long>", "<end>"}));
}

TEST(LineReader, AStreamThatCannotBeReadIsAnError) {
  std::FILE* write_only = std::fopen("/dev/null", "w");
  ASSERT_NE(write_only, nullptr);
  LineReader reader(write_only);
  const auto line = reader.next();
  ASSERT_FALSE(line);
  EXPECT_EQ(line.error(), "Bad file descriptor");
  std::fclose(write_only);
}

}  // namespace
}  // namespace velmora::mcp
