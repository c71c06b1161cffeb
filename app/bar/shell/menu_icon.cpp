#include "shell/menu_icon.hpp"

#include <QPainter>

#include <cmath>

#include "kit/design/marks.hpp"
#include "theme/icons.hpp"

namespace velmora::bar {

namespace design = velmora::kit::design;

QImage menuIcon(velmora::kit::sync::SyncPhase::Kind phase, const QColor& ink, qreal devicePixelRatio) {
  const QSizeF logical = design::kMenuIconSize;
  const QSize pixels(qRound(logical.width() * devicePixelRatio), qRound(logical.height() * devicePixelRatio));
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::transparent);

  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF glyph = design::kMenuIconGlyph;
  const QImage mark = icons::render(QStringLiteral("mark"), ink,
                                    (glyph.size() * devicePixelRatio).toSize());
  painter.drawImage(glyph, mark);

  using Kind = velmora::kit::sync::SyncPhase::Kind;
  const auto badge = phase == Kind::Syncing ? design::MenuBadge::Ring
                     : phase == Kind::Error ? design::MenuBadge::Dot
                                            : design::MenuBadge::None;
  const design::BadgeShape shape = design::badgeShape(badge);
  if (shape.oval.isNull()) return image;
  if (shape.strokeWidth > 0) {
    painter.setPen(QPen(ink, shape.strokeWidth));
    painter.setBrush(Qt::NoBrush);
  } else {
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
  }
  painter.drawEllipse(shape.oval);
  return image;
}

}  // namespace velmora::bar
