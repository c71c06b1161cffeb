#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

// What the tray and the window read of the updater: its state, the release it offers, and a
// manual check. The flow behind it (feed, download, install) is built on this surface.
namespace velmora::kit::update {

class UpdateModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app")
  Q_PROPERTY(velmora::kit::update::UpdateModel::State state READ state NOTIFY changed)
  Q_PROPERTY(QString offeredVersion READ offeredVersionText NOTIFY changed)

 public:
  enum class State { Idle, Checking, UpToDate, Available, Downloading, Verifying, ReadyToInstall, Installing, Failed };
  Q_ENUM(State)

  using QObject::QObject;

  State state() const { return state_; }
  // The offered release's version text, when a newer release that was not skipped was found.
  const std::optional<QString>& offeredRelease() const { return offeredRelease_; }
  QString offeredVersionText() const { return offeredRelease_.value_or(QString()); }
  // A manual check may start: not while one runs or an update is under way.
  bool mayCheck() const;

  // Asks for a manual check; nothing while one may not start.
  Q_INVOKABLE void checkForUpdates();

  void setState(State state, std::optional<QString> offered = std::nullopt);

 signals:
  void changed();
  void checkRequested();

 private:
  State state_ = State::Idle;
  std::optional<QString> offeredRelease_;
};

}  // namespace velmora::kit::update
