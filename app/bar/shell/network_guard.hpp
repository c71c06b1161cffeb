#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

class QUrl;

namespace velmora::bar {

// The QML engine's only road to the network, and it leads nowhere: every request is refused
// but for the program's own resources (qrc:) and files inside its bundle. Whatever a view
// shows (an image in a text, a font, a script's request), the app fetches nothing from
// outside. Made once; `create` may run on any of the engine's threads.
class NetworkGuard final : public QQmlNetworkAccessManagerFactory {
 public:
  // `bundle`: the folder the program runs from (its files may be read).
  explicit NetworkGuard(const QString& bundle);

  QNetworkAccessManager* create(QObject* parent) override;
  bool allows(const QUrl& url) const;

 private:
  QString bundle_;  // canonical, ends with "/"; empty when it does not exist
};

}  // namespace velmora::bar
