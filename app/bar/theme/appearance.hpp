#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

#include <cstdint>
#include <optional>


namespace velmora::bar {

// Whether the app draws its dark or its light colours. Forced by VELMORA_APPEARANCE,
// else the desktop portal's colour-scheme (followed while the app runs), else the palette.
class Appearance : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // Writable so the gallery and the view tests can show both schemes in one process.
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged FINAL)

 public:
  explicit Appearance(QObject* parent = nullptr);
  // `forced` stands for the variable's value; `bus` is where the portal is asked.
  Appearance(const QString& forced, const QDBusConnection& bus, QObject* parent = nullptr);

  bool dark() const { return dark_; }
  void setDark(bool dark);

 signals:
  void darkChanged();

 private slots:
  void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

 private:
  void askPortal();
  void apply();

  QDBusConnection bus_;
  bool forced_ = false;
  std::optional<std::uint32_t> portal_;
  bool dark_ = false;
};

}  // namespace velmora::bar
