#include "kit/tray/menu_text.hpp"

namespace velmora::kit::tray {
namespace {

// Control characters, line and paragraph separators, and the bidirectional overrides and
// isolates, which would reorder the rest of the entry. All of them lie in the first plane.
bool isMenuControl(char16_t c) {
  if (c >= 0x20 && c < 0x7F) return false;  // the common case, without a table lookup
  const auto category = QChar::category(char32_t{c});
  return category == QChar::Other_Control || category == QChar::Separator_Line ||
         category == QChar::Separator_Paragraph || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

struct Line {
  QString whole;     // every character, controls as spaces
  QString shown;     // the same, cut to the limit
  bool cut = false;  // `shown` is shorter than `whole`
};

Line lineOf(const QString& text, qsizetype limit) {
  // Every replacement is one unit for one unit, so the text keeps its length and is copied
  // only when something in it changes; menus rebuild these for every project on each change.
  QString plain = text;
  const qsizetype units = text.size();
  const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
  qsizetype characters = 0;
  qsizetype cut = units;  // where the character at `limit - 1` begins
  const qsizetype keep = std::max<qsizetype>(limit - 1, 0);
  for (qsizetype i = 0; i < units; ++characters) {
    if (characters == keep) cut = i;
    const char16_t c = in[i];
    if (QChar::isHighSurrogate(c) && i + 1 < units && QChar::isLowSurrogate(in[i + 1])) {
      i += 2;
      continue;
    }
    if (QChar::isSurrogate(c)) {
      plain[i] = QChar(QChar::ReplacementCharacter);
    } else if (isMenuControl(c)) {
      plain[i] = QLatin1Char(' ');
    }
    ++i;
  }
  if (characters > limit) return {plain, plain.first(cut) + QChar(0x2026), true};
  return {plain, plain, false};
}

}  // namespace

MenuText menuText(const QString& text, qsizetype limit) {
  Line line = lineOf(text, limit);
  MenuText result;
  if (line.cut) result.toolTip = line.whole;
  QString& shown = line.shown;
  result.label = shown.contains(QLatin1Char('&')) ? shown.replace(QLatin1Char('&'), QStringLiteral("&&")) : shown;
  return result;
}

QString oneLine(const QString& text, qsizetype limit) { return lineOf(text, limit).shown; }

}  // namespace velmora::kit::tray
