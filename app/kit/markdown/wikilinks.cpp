#include "kit/markdown/markdown.hpp"

#include <QRegularExpression>

#include "kit/text/checked_once.hpp"

namespace velmora::kit::markdown {

QString Markdown::linkWikilinks(const QString& text) {
  // Compiled once; QRegularExpression is safe to share between threads.
  static const QRegularExpression wikilink(QStringLiteral(R"(\[\[([a-z0-9-]{1,128})(?:\|([^\]]+))?\]\])"));

  QString out;
  // End of the last match in the source; everything before it is already in the output.
  qsizetype copied = 0;
  for (auto matches = wikilink.globalMatch(text, 0, QRegularExpression::NormalMatch, text::checkedOnce(text)); matches.hasNext();) {
    const QRegularExpressionMatch match = matches.next();
    // Reserved at the first match only, so text without links allocates nothing here.
    if (out.isEmpty()) out.reserve(text.size() + text.size() / 4);
    const QStringView slug = match.capturedView(1);
    const QStringView label = match.hasCaptured(2) ? match.capturedView(2) : slug;
    out += QStringView(text).sliced(copied, match.capturedStart() - copied);
    out += u'[';
    out += label;
    out += u"](velmora://page/";
    out += slug;
    out += u')';
    copied = match.capturedEnd();
  }
  // A match is at least five characters long, so 0 means there was none.
  if (copied == 0) return text;
  out += QStringView(text).sliced(copied);
  return out;
}

}  // namespace velmora::kit::markdown
