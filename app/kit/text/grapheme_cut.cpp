#include "kit/text/grapheme_cut.hpp"

#include <QTextBoundaryFinder>

namespace velmora::kit::text {

QString cutGraphemes(const QString& text, qsizetype limit) {
  // Every cluster has at least one unit: a text no longer than the limit is never cut.
  if (text.size() <= limit) return text;
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
  qsizetype counted = 0;
  qsizetype end = 0;
  while (counted < limit) {
    const qsizetype next = clusters.toNextBoundary();
    if (next < 0) return text;
    end = next;
    ++counted;
  }
  if (end >= text.size()) return text;
  return text.left(end) + QStringLiteral("\u2026");
}

}  // namespace velmora::kit::text
