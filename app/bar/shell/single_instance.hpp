#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QVariantMap>

#include <chrono>

namespace velmora::bar {

// One app per session: the first launch owns the bus name "app.velmora.bar" and answers
// Activate on it; a later launch asks the first one to show its window and then ends.
// Without a session bus there is no check.
//
// A later launch is never lost to a first one that cannot show a window: one that is quitting
// refuses Activate, and the later launch takes the name once it is let go; one that has not
// answered within the patience is named, and the later launch ends saying so.
class SingleInstance : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

 public:
  enum class Outcome { First, OtherActivated, OtherNotAnswering, NoBus };

  static constexpr const char* kBusName = "app.velmora.bar";
  static constexpr const char* kObjectPath = "/app/velmora/bar";
  // How long a later launch waits on the first: for its answer, or for the name it lets go as
  // it quits (its children's grace and its end).
  static constexpr std::chrono::milliseconds kPatience{8000};

  explicit SingleInstance(QDBusConnection bus, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Claims the name, or, when another process holds it, asks that one to show its window.
  Outcome claim(std::chrono::milliseconds patience = kPatience);
  // The process that held the name without answering, once `claim` said so; 0 when unknown.
  qint64 holder() const { return holder_; }
  // What a later launch says when the first does not answer.
  static QString notAnsweringText(qint64 holder, std::chrono::milliseconds patience = kPatience);

 public slots:
  // What another launch (or the desktop) calls on the first one.
  Q_SCRIPTABLE void Activate(const QVariantMap& platformData);
  // The app is on its way out: a later launch waits for the name instead of handing over.
  void refuseActivation() { refusing_ = true; }

 signals:
  void activationRequested();

 private:
  enum class Taken { Owned, Held, NoBus };
  Taken take();

  QDBusConnection bus_;
  bool owned_ = false;
  bool refusing_ = false;
  qint64 holder_ = 0;
};

}  // namespace velmora::bar
