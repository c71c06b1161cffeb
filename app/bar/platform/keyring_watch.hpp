#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

namespace velmora::bar {

// Says when the desktop's keyring may have opened: a collection of the Secret Service changed
// (its lock, above all, at an unlock), or the service started or was replaced. An unlock
// touches every item at once; what comes within a moment is said once.
class KeyringWatch : public QObject {
  Q_OBJECT

 public:
  explicit KeyringWatch(QDBusConnection bus, QObject* parent = nullptr);

 signals:
  void mayHaveChanged();

 private slots:
  void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
  void noted();

 private:
  QTimer settle_;
};

}  // namespace velmora::bar
