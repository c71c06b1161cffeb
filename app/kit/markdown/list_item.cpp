#include "kit/markdown/list_item.hpp"

#include "kit/text/trim.hpp"

namespace velmora::kit::markdown {
namespace {

using text::trimmedHorizontally;

// Every code point numeric in Unicode's sense (digits of any script, and other
// characters with a numeric value), surrogate pairs read as one.
bool allNumeric(QStringView text) {
  if (text.isEmpty()) return false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t point = text[i].unicode();
    if (QChar::isHighSurrogate(point) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      point = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    if (!QChar::isNumber(point)) return false;
  }
  return true;
}

}  // namespace

std::optional<ListItem> listItem(QStringView line) {
  const QStringView s = trimmedHorizontally(line);
  if (s.startsWith(u"- ") || s.startsWith(u"* ") || s.startsWith(u"+ ")) return ListItem{false, s.sliced(2)};

  qsizetype marker = -1;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == u'.' || s[i] == u')') {
      marker = i;
      break;
    }
  }
  if (marker < 0 || !allNumeric(s.first(marker))) return std::nullopt;
  if (marker + 1 >= s.size() || s[marker + 1] != u' ') return std::nullopt;
  return ListItem{true, s.sliced(marker + 2)};
}

}  // namespace velmora::kit::markdown
