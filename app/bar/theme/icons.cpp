/*
 * Draws a named SVG from the app's resources in a single colour and serves the result to QML. The
 * provider splits the id and fills in defaults; the renderer checks name and size and gives a null
 * image when it can't draw.
 */
#include "theme/icons.hpp"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace velmora::bar {

namespace icons {

QImage render(const QString& name, const QColor& color, QSize pixels) {
  static const QRegularExpression kName(QStringLiteral("^[a-z0-9-]{1,40}$"));
  if (!kName.match(name).hasMatch() || pixels.isEmpty()) return {};
  QSvgRenderer svg(QStringLiteral(":/Velmora/Bar/theme/icons/%1.svg").arg(name));
  if (!svg.isValid()) return {};
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  // A new QImage's pixels are uninitialised, and the later fill keeps whatever alpha it finds.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  svg.render(&painter);
  // The shape's coverage in the wanted colour, whatever colours the file uses.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(image.rect(), color);
  return image;
}

}  // namespace icons

IconProvider::IconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage IconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  const qsizetype slash = id.indexOf(u'/');
  // With no slash the index is -1 and left(-1) keeps the whole id, which is then drawn in black.
  const QString name = id.left(slash);
  const QColor color = slash < 0 ? QColor(Qt::black) : QColor(u'#' + id.mid(slash + 1));
  // Each side falls back by itself: a request for 48 x 0 gives 48 x 24.
  const QSize pixels(requestedSize.width() > 0 ? requestedSize.width() : 24,
                     requestedSize.height() > 0 ? requestedSize.height() : 24);
  QImage image = icons::render(name, color.isValid() ? color : QColor(Qt::black), pixels);
  if (size) *size = image.size();
  return image;
}

}  // namespace velmora::bar
