#include "shell/menu_icon.hpp"

#include <QPainter>
#include <QPainterPath>

#include "kit/design/marks.hpp"
#include "theme/icons.hpp"

namespace velmora::bar {
namespace {

namespace design = velmora::kit::design;

// Each of a middle lightness (relative luminance about 0.21): at least 3.5:1 against a panel
// of #1e1e1e and one of #f0f0f0, and the white mark at 4:1 on the plate.
constexpr QRgb kPlate = 0xff009066;
constexpr QRgb kMark = 0xffffffff;
constexpr QRgb kSyncing = kPlate;
constexpr QRgb kError = 0xffe0484d;

// The mark's square inside the plate.
constexpr double kMarkInset = 2;
// The plate's corner radius.
constexpr double kPlateRadius = 4;
// How far the plate stays clear around a badge.
constexpr double kBadgeGap = 1;

}  // namespace

QImage menuIcon(velmora::kit::sync::SyncPhase::Kind phase, qreal devicePixelRatio) {
  const QSizeF logical = design::kMenuIconSize;
  const QSize pixels(qRound(logical.width() * devicePixelRatio), qRound(logical.height() * devicePixelRatio));
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::transparent);

  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF plate = design::kMenuIconGlyph;
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(kPlate));
  painter.drawRoundedRect(plate, kPlateRadius, kPlateRadius);
  const QRectF markBox = plate.adjusted(kMarkInset, kMarkInset, -kMarkInset, -kMarkInset);
  painter.drawImage(markBox, icons::render(QStringLiteral("mark"), QColor::fromRgba(kMark), (markBox.size() * devicePixelRatio).toSize()));

  using Kind = velmora::kit::sync::SyncPhase::Kind;
  const auto badge = phase == Kind::Syncing ? design::MenuBadge::Ring
                     : phase == Kind::Error ? design::MenuBadge::Dot
                                            : design::MenuBadge::None;
  const design::BadgeShape shape = design::badgeShape(badge);
  if (shape.oval.isNull()) return image;
  // The badge's whole square and a gap around it are cleared first, so it stands apart from
  // the plate whatever the panel behind shows.
  const QRectF clearing =
      design::badgeShape(design::MenuBadge::Dot).oval.adjusted(-kBadgeGap, -kBadgeGap, kBadgeGap, kBadgeGap);
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  painter.setBrush(Qt::black);
  painter.drawEllipse(clearing);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (shape.strokeWidth > 0) {
    painter.setPen(QPen(QColor::fromRgba(kSyncing), shape.strokeWidth));
    painter.setBrush(Qt::NoBrush);
  } else {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kError));
  }
  painter.drawEllipse(shape.oval);
  return image;
}

}  // namespace velmora::bar
