#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

// The block structure of wiki pages and answers: a small line-based grammar of our own
// (not CommonMark: a "---" under a paragraph is a rule, a four-space indent stays
// paragraph text, nested lists flatten). Inline Markdown is left to the view.
namespace velmora::kit::markdown {

struct MarkdownHeading {
  int level = 1;
  QString text;
  bool operator==(const MarkdownHeading&) const = default;
};
struct MarkdownParagraph {
  QString text;
  bool operator==(const MarkdownParagraph&) const = default;
};
struct MarkdownBullets {
  QStringList items;
  bool operator==(const MarkdownBullets&) const = default;
};
struct MarkdownNumbered {
  QStringList items;
  bool operator==(const MarkdownNumbered&) const = default;
};
struct MarkdownQuote {
  QString text;
  bool operator==(const MarkdownQuote&) const = default;
};
struct MarkdownCode {
  std::optional<QString> language;
  QString text;
  bool operator==(const MarkdownCode&) const = default;
};
struct MarkdownRule {
  bool operator==(const MarkdownRule&) const = default;
};

using MarkdownBlock = std::variant<MarkdownHeading, MarkdownParagraph, MarkdownBullets, MarkdownNumbered,
                                   MarkdownQuote, MarkdownCode, MarkdownRule>;

struct Frontmatter {
  std::optional<QString> frontmatter;
  QString body;
  bool operator==(const Frontmatter&) const = default;
};

// Pure functions: no state, no failure, safe on any thread.
namespace Markdown {
// The blocks of the text after its front matter, in document order.
std::vector<MarkdownBlock> blocks(const QString& text);
// Every [[slug]] and [[slug|label]] as a link to velmora://page/<slug>.
QString linkWikilinks(const QString& text);
// A leading "---" block, never shown, and the rest with CRLF made LF.
Frontmatter splitFrontmatter(const QString& text);
}  // namespace Markdown

}  // namespace velmora::kit::markdown
