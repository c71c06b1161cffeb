#pragma once

#include <QColor>
#include <QImage>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>

namespace velmora::bar {

// The app's own symbols: SVG files drawn in one colour (their "currentColor").
namespace icons {

// A null image for a name that is not one of ours.
QImage render(const QString& name, const QColor& color, QSize pixels);

}  // namespace icons

// Serves image://icon/<name>/<colour as hex, #rrggbb or #aarrggbb without the #>.
class IconProvider : public QQuickImageProvider {
 public:
  static constexpr auto kId = "icon";
  IconProvider();
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

}  // namespace velmora::bar
