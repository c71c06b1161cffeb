/*
 * Compares the inline converter's output with exact HTML, then checks the list model that passes
 * that output to a view. Conversion and link resolution run from tables of input and expected
 * result, while long generated inputs cover repeated markers. The model test loads one document
 * with a block of each kind, reads it back through the roles, and then reuses the same model for
 * unchanged text, blank text and link queries, so its steps depend on their order.
 */
#include "kit/markdown/inline_markdown.hpp"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "kit/markdown/markdown_block_model.hpp"

namespace velmora::kit::markdown {
namespace {

// Whole strings are compared, so a stray or missing tag fails the row. Where runs differ in
// length, only the matching part pairs: in `**unbalanced*` the one closing star takes one of the
// two openers, and the other stays in front as text.
TEST(InlineMarkdown, RichTextPerSource) {
  const struct {
    const char* source;
    const char* rich;
  } cases[] = {
      // Outside markup is only ever text.
      {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
      {"<script>alert('x')</script>", "&lt;script&gt;alert('x')&lt;/script&gt;"},
      {"R&D &amp; \"q\"", "R&amp;D &amp;amp; &quot;q&quot;"},
      {"<b>R&D</b><img src=http://127.0.0.1:9/x>", "&lt;b&gt;R&amp;D&lt;/b&gt;&lt;img src=http://127.0.0.1:9/x&gt;"},
      // Each style.
      {"*em* and _em_", "<i>em</i> and <i>em</i>"},
      {"**strong** and __strong__", "<b>strong</b> and <b>strong</b>"},
      {"`a <b> & c`", "<code>a &lt;b&gt; &amp; c</code>"},
      {"~~gone~~", "<s>gone</s>"},
      {"~one~ ~~~three~~~", "~one~ ~~~three~~~"},
      {"``code with ` inside``", "<code>code with ` inside</code>"},
      {"` padded `", "<code>padded</code>"},
      // Nested and unmatched markers.
      {"***both***", "<i><b>both</b></i>"},
      {"**strong *and em* inside**", "<b>strong <i>and em</i> inside</b>"},
      {"*open only", "*open only"},
      {"close only*", "close only*"},
      {"**unbalanced*", "*<i>unbalanced</i>"},
      {"snake_case_name", "snake_case_name"},
      {"2 * 3 * 4", "2 * 3 * 4"},
      {"`unclosed code", "`unclosed code"},
      {"*not `code*`", "*not <code>code*</code>"},
      {"\\*escaped\\* \\<b\\>", "*escaped* &lt;b&gt;"},
      {"a \\ b", "a \\ b"},
      // Links per scheme: only those that may open are links; the rest show their label.
      {"[site](https://example.com/a?b=1&c=2)", "<a href=\"https://example.com/a?b=1&amp;c=2\">site</a>"},
      {"[site](http://example.com)", "<a href=\"http://example.com\">site</a>"},
      {"[mail](mailto:team@example.com)", "<a href=\"mailto:team@example.com\">mail</a>"},
      {"[page](velmora://page/getting-started)", "<a href=\"velmora://page/getting-started\">page</a>"},
      {"[x](javascript:alert(1))", "x"},
      {"[x](file:///etc/passwd)", "x"},
      {"[x](velmora://settings/a)", "x"},
      {"[x](VELMORA://page/a)", "x"},
      {"[x](ftp://example.com)", "x"},
      {"[x](relative/path)", "x"},
      {"[x](https://e.com/\" onmouseover=\"y)", "[x](https://e.com/&quot; onmouseover=&quot;y)"},
      {"[**bold** label](https://e.com)", "<a href=\"https://e.com\"><b>bold</b> label</a>"},
      {"[a](<https://e.com/x(1)>)", "<a href=\"https://e.com/x(1)\">a</a>"},
      {"[a](<https://e.com/with space>)", "a"},  // not an address: the label alone
      {"[a](https://e.com \"title\")", "<a href=\"https://e.com\">a</a>"},
      {"[wiki](https://en.wikipedia.org/wiki/A_(b))", "<a href=\"https://en.wikipedia.org/wiki/A_(b)\">wiki</a>"},
      {"[outer [inner](https://i.com)](https://o.com)", "[outer <a href=\"https://i.com\">inner</a>](https://o.com)"},
      {"[no target] and [empty]()", "[no target] and empty"},
      {"<https://example.com/x>", "<a href=\"https://example.com/x\">https://example.com/x</a>"},
      {"<javascript:alert(1)>", "&lt;javascript:alert(1)&gt;"},
      // Pictures are their alt text: nothing is fetched.
      {"![a chart](http://127.0.0.1:9/chart.png)", "a chart"},
      {"![*alt*](x.png) after", "<i>alt</i> after"},
      // Line breaks stay.
      {"first line\nsecond line", "first line<br/>second line"},
      {"*a\nb*", "<i>a<br/>b</i>"},
      {"", ""},
  };
  // The source is printed with a failure because all rows share this one assertion. EXPECT rather
  // than ASSERT lets the remaining rows run after a mismatch.
  for (const auto& c : cases) EXPECT_EQ(InlineMarkdown::richText(QString::fromUtf8(c.source)), c.rich) << c.source;
}

TEST(InlineMarkdown, WikiLinksBecomePageLinksOutsideCode) {
  // With no label, the slug serves as both the address and the visible text.
  EXPECT_EQ(InlineMarkdown::richTextWithPageLinks("see [[getting-started]]"),
            "see <a href=\"velmora://page/getting-started\">getting-started</a>");
  EXPECT_EQ(InlineMarkdown::richTextWithPageLinks("see [[getting-started|the guide]]"),
            "see <a href=\"velmora://page/getting-started\">the guide</a>");
  EXPECT_EQ(InlineMarkdown::richTextWithPageLinks("[[a|<b>x</b>]]"), "<a href=\"velmora://page/a\">&lt;b&gt;x&lt;/b&gt;</a>");
  // The colour adds a style attribute after the address. The cases that pass no colour expect a
  // bare href.
  EXPECT_EQ(InlineMarkdown::richText("[x](https://e.com)", "#ff0000"),
            "<a href=\"https://e.com\" style=\"color:#ff0000\">x</a>");
}

// The assertions look at results only; the cost of pairing shows in how long the test runs.
TEST(InlineMarkdown, LongRunsOfMarkersStayText) {
  // The shapes that make a naive pairing search quadratic.
  const QString stars(100 * 1024, u'*');
  // 102,400 stars with nothing between them have no text to style, so they must come back
  // unchanged.
  EXPECT_EQ(InlineMarkdown::richText(stars), stars);
  const QString backticks(100 * 1024, u'`');
  EXPECT_EQ(InlineMarkdown::richText(backticks), backticks);
  // Each repetition holds two complete spans, one with single and one with double backticks, so
  // 5,000 repetitions give 10,000.
  const QString spans = QStringLiteral("`x` ``y`` ").repeated(5'000);
  EXPECT_EQ(InlineMarkdown::richText(spans).count(u"<code>"), 10'000);
  // The runs go 1, 2, 3, 1, 2, 3 and so on. The first span opens at a 1 and closes at the next 1,
  // swallowing the 2 and 3 between them; the following span starts at the 2 after it. Each span
  // thus uses four runs, and 30,000 runs make 7,500 spans.
  const QString unmatched = QStringLiteral("` `` ``` ").repeated(10'000);
  EXPECT_EQ(InlineMarkdown::richText(unmatched).count(u"<code>"), 7'500);  // each span reaches the next run of its length
  // Every star stands before a letter and after a space or the start of the text, so it can open
  // emphasis but not close it. None finds a partner.
  const QString openers = QStringLiteral("*a ").repeated(30'000);
  EXPECT_EQ(InlineMarkdown::richText(openers), openers);
  // The single closing parenthesis can complete only the last opener, and its target is empty,
  // which gives no link, as in the `[empty]()` case above.
  const QString brackets = QStringLiteral("[](").repeated(30'000) + u')';
  EXPECT_FALSE(InlineMarkdown::richText(brackets).contains(u"<a"));
}

TEST(InlineMarkdown, LinkTargets) {
  using Kind = InlineMarkdown::LinkTarget::Kind;
  const struct {
    const char* href;
    Kind kind;
    const char* slug;
  } cases[] = {
      {"velmora://page/getting-started", Kind::Page, "getting-started"},
      {"velmora://page/guides/setup", Kind::Page, "guides/setup"},  // two segments, joined as written
      {"velmora://page/caf%C3%A9", Kind::Page, "café"},
      {"velmora://page/", Kind::None, ""},  // empty slug: handled, nothing opens
      {"velmora://page", Kind::None, ""},
      {"velmora://pages/x", Kind::None, ""},
      {"velmora://other/x", Kind::None, ""},
      {"Velmora://page/x", Kind::None, ""},
      {"https://example.com/a", Kind::External, ""},
      {"HTTP://example.com", Kind::External, ""},
      {"mailto:team@example.com", Kind::External, ""},
      {"javascript:alert(1)", Kind::None, ""},
      {"file:///etc/passwd", Kind::None, ""},
      {"data:text/html,x", Kind::None, ""},
      {"https://", Kind::None, ""},
      {"", Kind::None, ""},
  };
  for (const auto& c : cases) {
    const InlineMarkdown::LinkTarget target = InlineMarkdown::linkTarget(c.href);
    EXPECT_EQ(target.kind, c.kind) << c.href;
    // Checked for every kind, so a refused or external address must also leave the slug empty. The
    // expected text is decoded from UTF-8 because `caf%C3%A9` yields a non-ASCII letter.
    EXPECT_EQ(target.slug, QString::fromUtf8(c.slug)) << c.href;
    // The expected value is parsed from the same address, so both sides get the same
    // normalisation, such as the lower-case scheme for `HTTP:`.
    if (c.kind == Kind::External) {
      EXPECT_EQ(target.url, QUrl(c.href)) << c.href;
    }
  }
}

TEST(MarkdownBlockModel, RowsPerBlockKind) {
  MarkdownBlockModel model;
  // Attached before the first fill so that it follows the reset as well. In this mode it logs a
  // breach of the model contract as a warning.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  // The opening `---` pair is front matter and gives no row, while the last `---` is a rule. The
  // items marked 3 and 7 belong to one numbered list.
  model.setMarkdown(
      "---\ntitle: x\n---\n# Title *em*\n\npara [[a-page]]\nline two\n\n- one\n- **two**\n\n3. first\n7. second\n\n"
      "> quoted <b>\n\n```sh\nrm -rf [[not-a-link]] <b>\n```\n\n---\n");
  const auto at = [&](int row, MarkdownBlockModel::Role role) { return model.data(model.index(row), role); };
  // Must stop the test on a mismatch: the lines below index into item lists, and a missing row
  // would return an empty list.
  ASSERT_EQ(model.rowCount(), 7);
  QStringList kinds;
  for (int row = 0; row < model.rowCount(); ++row) kinds << at(row, MarkdownBlockModel::KindRole).toString();
  EXPECT_EQ(kinds, (QStringList{"heading", "paragraph", "bullets", "numbered", "quote", "code", "rule"}));
  EXPECT_EQ(at(0, MarkdownBlockModel::LevelRole), 1);
  EXPECT_TRUE(at(0, MarkdownBlockModel::TextRole).toString().contains("Title <i>em</i>"));
  EXPECT_TRUE(at(1, MarkdownBlockModel::TextRole).toString().contains(
      "para <a href=\"velmora://page/a-page\">a-page</a><br/>line two"));
  // Lists carry their content in the items role, one rich string per item.
  EXPECT_EQ(at(2, MarkdownBlockModel::ItemsRole).toStringList().size(), 2);
  EXPECT_TRUE(at(2, MarkdownBlockModel::ItemsRole).toStringList()[1].contains("<b>two</b>"));
  EXPECT_EQ(at(3, MarkdownBlockModel::ItemsRole).toStringList().size(), 2);  // numbered by position in the view
  EXPECT_TRUE(at(4, MarkdownBlockModel::TextRole).toString().contains("quoted &lt;b&gt;"));
  // Code stays exactly as written, for a plain-text view: no page links, no markup.
  EXPECT_EQ(at(5, MarkdownBlockModel::TextRole), "rm -rf [[not-a-link]] <b>");
  EXPECT_EQ(at(5, MarkdownBlockModel::LanguageRole), "sh");
  // The whole document arrives in one reset, not one per row.
  EXPECT_EQ(resets.count(), 1);
  // Setting equal text returns early, so the count stays at one.
  model.setMarkdown(model.markdown());
  EXPECT_EQ(resets.count(), 1);
  // Text of nothing but white space has no blocks, and the earlier rows must be gone.
  model.setMarkdown("   \n\n");
  EXPECT_EQ(model.rowCount(), 0);

  // The model is empty by now, which shows that link queries depend on the address alone and not
  // on the rows.
  EXPECT_EQ(model.linkKind("velmora://page/a-page"), "page");
  EXPECT_EQ(model.pageSlug("velmora://page/a-page"), "a-page");
  EXPECT_EQ(model.linkKind("https://e.com"), "external");
  EXPECT_EQ(model.linkKind("velmora://else/x"), "none");
  EXPECT_EQ(model.pageSlug("velmora://else/x"), "");
}

}  // namespace
}  // namespace velmora::kit::markdown
