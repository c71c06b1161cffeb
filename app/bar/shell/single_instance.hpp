#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

namespace velmora::bar {

// One app per session: the first launch owns the bus name "app.velmora.bar" and answers
// Activate on it; a later launch asks the first one to show its window and then ends.
// Without a session bus there is no check.
class SingleInstance : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

 public:
  enum class Outcome { First, OtherActivated, NoBus };

  static constexpr const char* kBusName = "app.velmora.bar";
  static constexpr const char* kObjectPath = "/app/velmora/bar";

  explicit SingleInstance(QDBusConnection bus, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Claims the name, or, when another process holds it, asks that one to show its window.
  Outcome claim();

 public slots:
  // What another launch (or the desktop) calls on the first one.
  Q_SCRIPTABLE void Activate(const QVariantMap& platformData);

 signals:
  void activationRequested();

 private:
  QDBusConnection bus_;
  bool owned_ = false;
};

}  // namespace velmora::bar
