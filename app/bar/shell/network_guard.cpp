#include "shell/network_guard.hpp"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

namespace velmora::bar {

namespace {

Q_LOGGING_CATEGORY(lcQmlNetwork, "app.velmora.bar.qml")

// The answer to a refused request: an error, delivered on a later turn as a real reply's is.
class RefusedReply final : public QNetworkReply {
 public:
  RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, QObject* parent)
      : QNetworkReply(parent) {
    setOperation(operation);
    setRequest(request);
    setUrl(request.url());
    open(QIODevice::ReadOnly);
    setError(ContentAccessDenied, QStringLiteral("The app loads nothing from outside its own files."));
    setFinished(true);
    QTimer::singleShot(0, this, [this] {
      emit errorOccurred(error());
      emit finished();
    });
  }

  void abort() override {}
  qint64 bytesAvailable() const override { return 0; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
};

class GuardedAccessManager final : public QNetworkAccessManager {
 public:
  GuardedAccessManager(const NetworkGuard& guard, QObject* parent) : QNetworkAccessManager(parent), guard_(guard) {}

 protected:
  QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override {
    if (guard_.allows(request.url())) return QNetworkAccessManager::createRequest(operation, request, data);
    // The address itself may come from outside text: only its kind and host are logged.
    qCWarning(lcQmlNetwork).noquote() << "refused a request of the QML engine to" << request.url().scheme()
                                       << request.url().host();
    return new RefusedReply(operation, request, this);
  }

 private:
  const NetworkGuard& guard_;
};

}  // namespace

NetworkGuard::NetworkGuard(const QStringList& folders) {
  for (const QString& folder : folders) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (!root.isEmpty()) folders_.append(root.endsWith(u'/') ? root : root + u'/');
  }
}

QNetworkAccessManager* NetworkGuard::create(QObject* parent) { return new GuardedAccessManager(*this, parent); }

QUrl NetworkGuard::intercept(const QUrl& url, DataType type) {
  // Modules and their files are the engine's own: only addresses a view is given are checked.
  if (type != UrlString || !url.isLocalFile()) return url;
  if (const auto file = readableFile(url)) {
    QUrl real = url;
    real.setPath(*file, QUrl::DecodedMode);
    return real;
  }
  // The path itself may come from outside text: it is not logged.
  qCWarning(lcQmlNetwork) << "refused a file outside the bundle";
  return QUrl(QStringLiteral("qrc:/refused"));
}

bool NetworkGuard::allows(const QUrl& url) const { return url.scheme() == u"qrc" || readableFile(url).has_value(); }

std::optional<QString> NetworkGuard::readableFile(const QUrl& url) const {
  if (!url.isLocalFile() || folders_.isEmpty()) return std::nullopt;
  // A file is named by its path alone. With a host ("localhost" too) the engine opens
  // "//host/path", the host taken for a first folder: not the file checked here.
  if (!url.authority().isEmpty()) return std::nullopt;
  const QString file = QFileInfo(url.toLocalFile()).canonicalFilePath();
  if (file.isEmpty()) return std::nullopt;
  for (const QString& folder : folders_) {
    if (file.startsWith(folder)) return file;
  }
  return std::nullopt;
}

}  // namespace velmora::bar
