/*
 * Both trims share one loop and differ only in the characters they drop. The result is a view into
 * the caller's text, which must outlive it.
 */
#include "kit/text/trim.hpp"

namespace velmora::kit::text {
namespace {

bool isHorizontalSpace(QChar c) {
  if (c.unicode() < 0x80) return c == u' ' || c == u'\t';  // the common case, without the table
  return c.category() == QChar::Separator_Space;
}

bool isLineBreak(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

template <class Predicate>
QStringView trimmedBy(QStringView text, Predicate drop) {
  // The two ends never cross: a text made only of dropped characters gives an empty view.
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && drop(text[begin])) ++begin;
  while (end > begin && drop(text[end - 1])) --end;
  return text.sliced(begin, end - begin);
}

}  // namespace

QStringView trimmedHorizontally(QStringView text) { return trimmedBy(text, isHorizontalSpace); }

QStringView trimmedLineBreaks(QStringView text) { return trimmedBy(text, isLineBreak); }

}  // namespace velmora::kit::text
