#include "kit/tray/menu_text.hpp"

#include <QList>

namespace velmora::kit::tray {
namespace {

// Control characters, line and paragraph separators, and the bidirectional overrides and
// isolates, which would reorder the rest of the entry.
bool isControl(char32_t c) {
  const auto category = QChar::category(c);
  return category == QChar::Other_Control || category == QChar::Separator_Line ||
         category == QChar::Separator_Paragraph || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

MenuText menuText(const QString& text, qsizetype limit) {
  const QList<uint> points = text.toUcs4();
  QString plain;
  plain.reserve(text.size());
  for (uint point : points) {
    const auto c = static_cast<char32_t>(point);
    if (isControl(c)) {
      plain.append(QLatin1Char(' '));
    } else {
      plain.append(QString::fromUcs4(&c, 1));
    }
  }
  MenuText result;
  QString shown = plain;
  if (points.size() > limit) {
    const QList<uint> kept = plain.toUcs4().first(std::max<qsizetype>(limit - 1, 0));
    shown = QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size()) + QChar(0x2026);
    result.toolTip = plain;
  }
  result.label = shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return result;
}

}  // namespace velmora::kit::tray
