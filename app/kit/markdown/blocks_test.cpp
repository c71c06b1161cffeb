/*
 * Runs a table of short Markdown texts through Markdown::blocks and compares the results with
 * written descriptions. The same table runs a second time with CRLF line breaks, so a new row is
 * checked in both forms. Two single tests add the exact value of an absent code language and a
 * whole page read from a file, compared with its stored description.
 */
#include "kit/markdown/markdown.hpp"
#include "kit/markdown/testing/describe_blocks.hpp"

#include <QFile>

#include <gtest/gtest.h>

namespace velmora::kit::markdown {
namespace {

struct BlocksCase {
  // Becomes part of the test's name, so it has to differ from row to row.
  const char* name;
  const char* text;
  const char* blocks;  // describe() of the expected blocks
};

// In the expected text each block ends in a line break, and a line break inside a block is written
// as a backslash and "n". List items are parted by " | " and a missing code language shows as "-".
// Several rows sit on either side of a limit: six hashes make a heading and seven do not, "---" is
// a rule and "----" is text.
const BlocksCase kBlocksCases[] = {
    {"empty", "", ""},
    {"front matter alone", "---\ntitle: A\n---\n", ""},
    {"front matter dropped", "---\ntitle: A\n---\n\nText", "paragraph: Text\n"},
    {"paragraph lines joined", "one\ntwo\n\nthree", "paragraph: one\\ntwo\nparagraph: three\n"},
    {"fence with language", "```json\n{\"a\": 1}\n  x\n```\nafter", "code [json]: {\"a\": 1}\\n  x\nparagraph: after\n"},
    {"fence without language", "```\n```", "code [-]: \n"},
    {"four backticks give a backtick language", "````\nx\n```", "code [`]: x\n"},
    {"unclosed fence runs to the end", "```\na\n\nb", "code [-]: a\\n\\nb\n"},
    {"tilde fence closed by four tildes, backticks inside are code", "~~~\n```\n~~~~ trailing\nafter",
     "code [-]: ```\nparagraph: after\n"},
    {"fence flushes the paragraph", "p\n```\nc\n```", "paragraph: p\ncode [-]: c\n"},
    {"heading keeps extra spaces", "##  Title", "heading 2:  Title\n"},
    {"closing hashes stay", "# A #", "heading 1: A #\n"},
    {"six hashes", "###### Six", "heading 6: Six\n"},
    {"seven hashes are a paragraph", "####### Seven", "paragraph: ####### Seven\n"},
    {"hash then a word is a paragraph", "#tag", "paragraph: #tag\n"},
    {"lone hash is a paragraph", "#", "paragraph: #\n"},
    {"hash then tab is a paragraph", "#\tx", "paragraph: #\tx\n"},
    {"indented heading", "   # Up", "heading 1: Up\n"},
    {"rule under a paragraph", "text\n---", "paragraph: text\nrule\n"},
    {"three rule forms", "***\n___\n---", "rule\nrule\nrule\n"},
    {"longer and spaced runs are text", "----\n- - -", "paragraph: ----\nbullets: - -\n"},
    {"quote of two lines", "> a\n> b\n\nx", "quote: a\\nb\nparagraph: x\n"},
    {"lone > adds an empty line", "> a\n>\n> b", "quote: a\\n\\nb\n"},
    {"quote ends at a plain line", "> a\nb", "quote: a\nparagraph: b\n"},
    {"bullets with a continuation", "- a\n  more\n- b", "bullets: a more | b\n"},
    {"all bullet markers", "- a\n* b\n+ c", "bullets: a | b | c\n"},
    {"blank line splits numbered lists", "1. a\n\n2. b", "numbered: a\nnumbered: b\n"},
    {"numbered then bullets", "1. a\n- b", "numbered: a\nbullets: b\n"},
    {"indented other kind continues", "1. a\n  - b", "numbered: a - b\n"},
    {"nested same kind flattens", "- a\n  - b\n    - c", "bullets: a | b | c\n"},
    {"parenthesis marker", "12) Done\n3. Go", "numbered: Done | Go\n"},
    {"other-script digits", "\xd9\xa3. three", "numbered: three\n"},
    {"not items", "1.5 kg\nA. x\n-a\n1.\n1)x", "paragraph: 1.5 kg\\nA. x\\n-a\\n1.\\n1)x\n"},
    {"four-space indent is paragraph text", "    code?", "paragraph:     code?\n"},
    {"fence after an item is continuation", "- a\n  ```", "bullets: a ```\n"},
    {"fence after a blank opens code", "- a\n\n  ```\nx", "bullets: a\ncode [-]: x\n"},
    {"line ending in a lone CR stays", "a\rb", "paragraph: a\rb\n"},
};

class BlocksTable : public ::testing::TestWithParam<BlocksCase> {};

TEST_P(BlocksTable, GivesTheBlocks) {
  const BlocksCase& c = GetParam();
  EXPECT_EQ(describe(Markdown::blocks(QString::fromUtf8(c.text))), c.blocks);
}

TEST_P(BlocksTable, CrlfGivesTheSameBlocksAsLf) {
  const QString lf = QString::fromUtf8(GetParam().text);
  QString crlf = lf;
  // The lone CR in the last row is not touched and must still not count as a line break.
  crlf.replace(u'\n', QStringLiteral("\r\n"));
  // The blocks themselves are compared, so a CR left at the end of a line would show up as a
  // difference.
  EXPECT_EQ(Markdown::blocks(crlf), Markdown::blocks(lf));
}

INSTANTIATE_TEST_SUITE_P(Markdown, BlocksTable, ::testing::ValuesIn(kBlocksCases),
                         [](const auto& info) {
                           std::string name;
                           // GoogleTest wants unique names made of letters, digits and
                           // underscores, so row names that differ just in punctuation would
                           // clash. For example, "lone > adds" becomes "lone___adds". The cast is
                           // needed because isalnum is undefined for a negative char.
                           for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// The three spaces after the fence trim to nothing, which must come out as no language and not as
// an empty one.
TEST(MarkdownBlocks, CodeLanguageIsAbsentNotEmpty) {
  const auto blocks = Markdown::blocks(QStringLiteral("```   \nx\n```"));
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0], MarkdownBlock(MarkdownCode{std::nullopt, QStringLiteral("x")}));
}

QString fixture(const char* name) {
  QFile file(QStringLiteral(VELMORA_KIT_SOURCE_DIR "/markdown/testdata/") + QString::fromUtf8(name));
  // A fatal ASSERT cannot be used in a function that returns a value. A file that does not open is
  // therefore recorded as a failure, and the test goes on with an empty text.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return QString::fromUtf8(file.readAll());
}

// A change to a block rule that the page uses needs the same change in the golden list.
TEST(MarkdownBlocks, FixturePageMatchesItsGoldenList) {
  EXPECT_EQ(describe(Markdown::blocks(fixture("every_block.md"))), fixture("every_block.blocks").toStdString());
}

}  // namespace
}  // namespace velmora::kit::markdown
