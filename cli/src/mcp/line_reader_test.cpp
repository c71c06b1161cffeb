#include "mcp/line_reader.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace velmora::mcp {
namespace {

// What a reader gives for a whole input: its lines, then "<end>" or "<error: …>".
std::vector<std::string> read_all(std::string input) {
  std::FILE* stream = input.empty() ? std::fopen("/dev/null", "r") : ::fmemopen(input.data(), input.size(), "r");
  EXPECT_NE(stream, nullptr);
  LineReader reader(stream);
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
    seen.push_back(**line);
  }
  std::fclose(stream);
  return seen;
}

TEST(LineReader, SplitsLinesAndDropsTheirEnds) {
  struct Case {
    std::string input;
    std::vector<std::string> lines;
  };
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
