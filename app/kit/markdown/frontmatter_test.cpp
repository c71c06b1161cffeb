/*
 * Checks how the leading block is split from the body, by running each row of one table through
 * Markdown::splitFrontmatter.
 */
#include "kit/api/testing/printers.hpp"
#include "kit/markdown/markdown.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::markdown {
namespace {

struct FrontmatterCase {
  const char* text;
  // None means that the text has no front matter, which is a different result from an empty one.
  std::optional<const char*> frontmatter;
  const char* body;
};

// A text without front matter comes back whole, apart from CRLF becoming LF. With front matter the
// body loses the line breaks at both ends, U+2028 among them, but keeps its spaces, as the last
// row shows.
const FrontmatterCase kCases[] = {
    {"---\ntitle: A\n---\n\nText", "title: A", "Text"},
    {"---\r\ntitle: A\r\n---\r\nText\r\n", "title: A", "Text"},
    {"plain\r\ntext\rkeeps a lone CR", std::nullopt, "plain\ntext\rkeeps a lone CR"},
    {"---\ntitle: A\n---", "title: A", ""},
    {"---\n---\n", std::nullopt, "---\n---\n"},
    {"---\n---\nbody", std::nullopt, "---\n---\nbody"},
    {"---\n\n---\nbody", "", "body"},
    {"---\na\n---\n\n\nbody\n\n", "a", "body"},
    {"---\nnever closed\n", std::nullopt, "---\nnever closed\n"},
    {" ---\na\n---\nb", std::nullopt, " ---\na\n---\nb"},
    {"---\na\n---\nb\n---\nc", "a", "b\n---\nc"},
    {"---\n a \n---\n\xe2\x80\xa8 body \n", " a ", " body "},
};

TEST(MarkdownFrontmatter, SplitsTheLeadingBlock) {
  for (const auto& c : kCases) {
    const Frontmatter split = Markdown::splitFrontmatter(QString::fromUtf8(c.text));
    const std::optional<QString> expected =
        c.frontmatter ? std::optional(QString::fromUtf8(*c.frontmatter)) : std::nullopt;
    EXPECT_EQ(split.frontmatter, expected) << c.text;
    EXPECT_EQ(split.body, QString::fromUtf8(c.body)) << c.text;
  }
}

}  // namespace
}  // namespace velmora::kit::markdown
