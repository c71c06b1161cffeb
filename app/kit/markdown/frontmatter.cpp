/*
 * Cuts a leading block between two "---" lines off a text, or gives back the whole text, with CRLF
 * made LF, when no such block opens and closes.
 */
#include "kit/markdown/markdown.hpp"
#include "kit/text/trim.hpp"

namespace velmora::kit::markdown {

Frontmatter Markdown::splitFrontmatter(const QString& text) {
  QString normalised = text;
  normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (!normalised.startsWith(u"---\n")) return {std::nullopt, normalised};

  const QStringView rest = QStringView(normalised).sliced(4);
  QStringView frontmatter;
  QStringView body;
  // The break before the closing line is part of the match, so front matter that is empty needs a
  // blank line between the two markers.
  if (const qsizetype close = rest.indexOf(u"\n---\n"); close >= 0) {
    frontmatter = rest.first(close);
    body = rest.sliced(close + 5);
  } else if (rest.endsWith(u"\n---")) {
    frontmatter = rest.first(rest.size() - 4);
  } else {
    return {std::nullopt, normalised};
  }
  return {frontmatter.toString(), text::trimmedLineBreaks(body).toString()};
}

}  // namespace velmora::kit::markdown
