#pragma once

#include <QString>
#include <QUrl>

// Inline Markdown of one block (emphasis, strong, code, strikethrough, links) as the small
// rich-text subset a text view shows. All source text is escaped: raw HTML stays visible
// text, images show their alt text and nothing is ever fetched; only links that may open
// become links. Line breaks are kept. Linear in the length of the text.
namespace velmora::kit::markdown {

namespace InlineMarkdown {

// The rich text of `source`; `linkColor` (a CSS colour, optional) tints the links.
QString richText(const QString& source, const QString& linkColor = {});
// The same after [[slug]] and [[slug|label]] became page links.
QString richTextWithPageLinks(const QString& source, const QString& linkColor = {});

// What a clicked link does: open a wiki page, hand the address to the browser, or nothing.
struct LinkTarget {
  enum class Kind { None, Page, External };
  Kind kind = Kind::None;
  QString slug;  // Page
  QUrl url;      // External
  bool operator==(const LinkTarget&) const = default;
};
// velmora://page/<slug> (scheme and host exactly so) gives the slug, percent escapes decoded
// and one leading "/" dropped, or nothing when it is empty; http, https and mailto go out;
// every other address opens nothing.
LinkTarget linkTarget(const QString& href);

}  // namespace InlineMarkdown

}  // namespace velmora::kit::markdown
