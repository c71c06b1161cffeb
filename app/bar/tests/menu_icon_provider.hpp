#pragma once

#include <QQuickImageProvider>

#include "shell/menu_icon.hpp"

namespace velmora::bar::testing {

// image://menuicon/<idle|syncing|error>[@2]: the tray icon as the tray gets it (at twice the
// pixels with @2), for the gallery.
class MenuIconProvider : public QQuickImageProvider {
 public:
  MenuIconProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
  QImage requestImage(const QString& id, QSize* size, const QSize&) override {
    using Kind = velmora::kit::sync::SyncPhase::Kind;
    const QString phase = id.section(u'@', 0, 0);
    const qreal ratio = id.endsWith(u"@2") ? 2.0 : 1.0;
    const Kind kind = phase == u"syncing" ? Kind::Syncing : phase == u"error" ? Kind::Error : Kind::Idle;
    QImage image = menuIcon(kind, ratio);
    image.setDevicePixelRatio(1.0);  // shown pixel for pixel
    if (size) *size = image.size();
    return image;
  }
};

}  // namespace velmora::bar::testing
