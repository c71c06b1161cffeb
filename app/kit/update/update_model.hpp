#pragma once

#include "kit/async/cancel_token.hpp"
#include "kit/async/lifetime.hpp"
#include "kit/update/update_environment.hpp"
#include "kit/update/update_release.hpp"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QSettings;
namespace velmora::kit::dates {
class RelativeDateFormatter;
}

namespace velmora::kit::update {

class UpdateSchedule;
enum class UpdateError;

// The app's one updater: checks the release feed on a schedule and on request, remembers a
// skipped version, and downloads, verifies and stages a newer release, which a swap script
// moves into place once the app has quit. Main thread; the hashing and the unpacking run on
// workers that take and give values only.
class UpdateModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app")
  Q_PROPERTY(velmora::kit::update::UpdateModel::State state READ state NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(double progress READ progress NOTIFY changed)  // -1 without a fraction
  Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
  Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT)
  Q_PROPERTY(bool autoCheck READ autoCheck WRITE setAutoCheck NOTIFY changed)
  Q_PROPERTY(QDateTime lastChecked READ lastCheckedDate NOTIFY changed)
  Q_PROPERTY(QString skippedVersion READ skippedVersionText NOTIFY changed)
  Q_PROPERTY(QString newerVersion READ newerVersionText NOTIFY changed)
  Q_PROPERTY(QString newerNotes READ newerNotesPreview NOTIFY changed)
  Q_PROPERTY(bool newerSkipped READ newerSkipped NOTIFY changed)
  Q_PROPERTY(QString offeredVersion READ offeredVersionText NOTIFY changed)
  Q_PROPERTY(bool canInstallInPlace READ canInstallInPlace NOTIFY changed)
  Q_PROPERTY(QString moveHint READ moveHint CONSTANT)

 public:
  enum class State { Idle, Checking, UpToDate, Available, Downloading, Verifying, ReadyToInstall, Installing, Failed };
  Q_ENUM(State)

  explicit UpdateModel(UpdateEnvironment environment, QObject* parent = nullptr);
  ~UpdateModel() override;

  State state() const { return state_; }
  bool busy() const { return isBusy(state_); }
  double progress() const { return progress_.value_or(-1.0); }
  const QString& failureText() const { return failureText_; }
  const QString& currentVersion() const { return environment_.currentVersion; }
  bool autoCheck() const { return autoCheck_; }
  void setAutoCheck(bool on);
  const std::optional<QDateTime>& lastChecked() const { return lastChecked_; }
  QDateTime lastCheckedDate() const { return lastChecked_.value_or(QDateTime()); }
  const std::optional<QString>& skippedVersion() const { return skippedVersion_; }
  QString skippedVersionText() const { return skippedVersion_.value_or(QString()); }
  const std::optional<Release>& release() const { return release_; }

  // The release found, when it is newer than this build.
  std::optional<Release> newerRelease() const;
  // The newer release unless the user skipped it: what the menu offers.
  std::optional<Release> offeredRelease() const;
  std::optional<QString> offeredVersion() const;
  QString offeredVersionText() const { return offeredVersion().value_or(QString()); }
  QString newerVersionText() const;
  QString newerNotesPreview() const;
  bool newerSkipped() const;
  // A check may start: not while one runs or an update is under way.
  bool mayCheck() const { return !isBusy(state_) && !installInFlight_; }
  // The build knows its own version, so it can tell a newer release.
  bool canUpdate() const;
  // A release build with a key, run from its own folder in a place only the user may change.
  bool canInstallInPlace() const;
  // What the Updates card shows where the install buttons would be.
  QString moveHint() const;
  // "Never", or how long ago the last check answered.
  Q_INVOKABLE QString lastCheckedText() const;

  static bool isBusy(State state);

  // Starts the schedule of automatic checks.
  void start();
  QCoro::Task<> check(bool manual);
  Q_INVOKABLE void checkForUpdates();
  Q_INVOKABLE void skip();  // the newer release
  void skip(const Release& release);
  Q_INVOKABLE void openReleasePage();
  Q_INVOKABLE void installUpdate();
  Q_INVOKABLE void cancelDownload();

  // Puts the model in a state as a finished step would; for tests of what each state allows.
  void setState(State state);

 signals:
  void changed();
  // An address for the desktop's browser (http or https).
  void openLink(const QUrl& url);

 private:
  struct Install;
  enum class InstallOutcome { Started, Failed, Cancelled };
  QCoro::Task<> runSchedule();
  QCoro::Task<> install(Release release);
  QCoro::Task<InstallOutcome> installSteps(Release release, std::shared_ptr<Install> job, QString& failure);
  void quitAndWatch(std::shared_ptr<Install> job, int script);
  void abandonInstall();
  void publish(State state, std::optional<double> progress = std::nullopt, QString failure = {});
  void fail(const QString& text) { publish(State::Failed, std::nullopt, text); }

  UpdateEnvironment environment_;
  std::unique_ptr<QSettings> settings_;
  std::unique_ptr<QNetworkAccessManager> network_;
  std::unique_ptr<UpdateSchedule> schedule_;
  State state_ = State::Idle;
  std::optional<double> progress_;
  QString failureText_;
  std::optional<Release> release_;
  std::optional<QDateTime> lastChecked_;
  std::optional<QString> skippedVersion_;
  bool autoCheck_ = true;
  bool installInFlight_ = false;
  std::shared_ptr<Install> install_;  // the one under way
  async::CancelToken downloadCancel_;
  QTimer quitWatch_;
  mutable std::unique_ptr<dates::RelativeDateFormatter> dateFormatter_;
  async::Lifetime lifetime_;
};

}  // namespace velmora::kit::update
