#include "kit/markdown/list_item.hpp"

#include "kit/text/trim.hpp"

namespace velmora::kit::markdown {
namespace {

using text::trimmedHorizontally;

// The length of the run of numeric code points (digits of any script, and other
// characters with a numeric value) at the start of `text`, surrogate pairs read as one.
qsizetype numericRun(QStringView text) {
  qsizetype i = 0;
  while (i < text.size()) {
    char32_t point = text[i].unicode();
    qsizetype width = 1;
    if (QChar::isHighSurrogate(point) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      point = QChar::surrogateToUcs4(text[i], text[i + 1]);
      width = 2;
    }
    if (!QChar::isNumber(point)) break;
    i += width;
  }
  return i;
}

}  // namespace

std::optional<ListItem> listItem(QStringView line) {
  const QStringView s = trimmedHorizontally(line);
  if (s.startsWith(u"- ") || s.startsWith(u"* ") || s.startsWith(u"+ ")) return ListItem{false, s.sliced(2)};

  // Only numeric characters may stand before the first "." or ")", so the scan stops at
  // the first character that is not numeric.
  const qsizetype marker = numericRun(s);
  if (marker == 0 || marker >= s.size() || (s[marker] != u'.' && s[marker] != u')')) return std::nullopt;
  if (marker + 1 >= s.size() || s[marker + 1] != u' ') return std::nullopt;
  return ListItem{true, s.sliced(marker + 2)};
}

}  // namespace velmora::kit::markdown
