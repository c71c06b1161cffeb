/*
 * Keeps the update state and decides which release is newer, offered or skipped, from one feed
 * check at a time. A check reads the feed from the network or a canned folder, stores the release
 * it finds and ends through publish() or fail(), so observers learn of it by the changed signal.
 * Scheduled and manual checks share that path and differ in how a failure ends. Settings are read
 * once at construction and written as values change. Code that resumes after a wait tests a
 * lifetime guard before it touches a member again.
 */
#include "kit/update/update_model.hpp"

#include "kit/api/network_reply.hpp"
#include "kit/dates/relative_date.hpp"
#include "kit/files/settings_flag.hpp"
#include "kit/update/log.hpp"
#include "kit/update/update_error.hpp"
#include "kit/update/update_schedule.hpp"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>

#include <qcoro/qcoronetworkreply.h>

namespace velmora::kit::update {
namespace {

namespace UpdateKey {
constexpr const char* autoCheck = "updates.autoCheck";
constexpr const char* skippedVersion = "updates.skippedVersion";
constexpr const char* lastChecked = "updates.lastChecked";
}  // namespace UpdateKey

std::optional<QDateTime> storedDate(const QVariant& value) {
  // An INI file gives text back, while a value set in this session may still be a QDateTime, so
  // both are accepted. Any other type, or text that is no ISO date, counts as never checked.
  QDateTime date = value.typeId() == QMetaType::QDateTime ? value.toDateTime()
                   : value.typeId() == QMetaType::QString ? QDateTime::fromString(value.toString(), Qt::ISODateWithMs)
                                                          : QDateTime();
  return date.isValid() ? std::optional(date) : std::nullopt;
}

// A feed answer: the status (0 when none came) and the body, or the text of a failed exchange.
struct FeedAnswer {
  int status = 0;
  QByteArray body;
  std::optional<QString> failure;
};

constexpr qint64 kMaxFeedBody = 8 << 20;

QCoro::Task<FeedAnswer> fetchFeed(QNetworkAccessManager& network, QNetworkRequest request, async::CancelToken cancel) {
  QNetworkReply* reply = network.get(request);
  bool tooLarge = false;
  api::abortWhenOver(reply, kMaxFeedBody, tooLarge);
  // The model's end aborts the check, which then resumes and finds the model gone.
  auto subscription = cancel.onCancel([reply] { reply->abort(); });
  co_await reply;
  // The callback holds the raw reply pointer, so the subscription goes before the reply is handed
  // to deleteLater.
  subscription = {};
  const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // An oversized body gives status 0 and no failure text, so it is not reported as a lost
  // connection.
  if (tooLarge) co_return FeedAnswer{.status = 0};
  // Qt reports an HTTP status such as 404 as an error too. With a status present and an error that
  // counts as an answer, the reply is kept, so that check() can judge the status itself.
  if (reply->error() != QNetworkReply::NoError && !(status.isValid() && api::isAnswerError(reply->error()))) {
    co_return FeedAnswer{.failure = QString::fromUtf8(UpdateText::noConnection)};
  }
  co_return FeedAnswer{.status = status.isValid() ? status.toInt() : 0, .body = reply->readAll()};
}

// Canned answers: the feed is releases.json in the canned folder, 404 without it.
FeedAnswer cannedFeed(const QString& folder) {
  QFile file(folder + QStringLiteral("/releases.json"));
  if (!file.open(QIODevice::ReadOnly)) return FeedAnswer{.status = 404};
  return FeedAnswer{.status = 200, .body = file.read(kMaxFeedBody)};
}

// Log lines of a check; kept out of the coroutine, whose frame may not hold the macro's locals.
void logCheckFailed(const QString& text) { qCWarning(lcUpdate).noquote() << "update check failed:" << text; }
void logRateLimited(int status) { qCInfo(lcUpdate) << "update check rate limited (HTTP" << status << ")"; }

}  // namespace

UpdateModel::UpdateModel(UpdateEnvironment environment, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      settings_(std::make_unique<QSettings>(environment_.settingsPath, QSettings::IniFormat)),
      network_(std::make_unique<QNetworkAccessManager>()) {
  if (!environment_.bootClock) environment_.bootClock = &UpdateSchedule::bootClock;
  schedule_ = std::make_unique<UpdateSchedule>(environment_.bootClock, environment_.scheduleTick);
  // A missing or unusable flag means automatic checks are on.
  autoCheck_ = files::flagValue(settings_->value(UpdateKey::autoCheck)).value_or(true);
  const QVariant skipped = settings_->value(UpdateKey::skippedVersion);
  if (skipped.typeId() == QMetaType::QString) skippedVersion_ = skipped.toString();
  lastChecked_ = storedDate(settings_->value(UpdateKey::lastChecked));
  quitWatch_.setSingleShot(true);
}

// The lifetime ends first, so a coroutine that resumes from here on sees the model gone; only then
// is a running install stopped and its files removed.
UpdateModel::~UpdateModel() {
  lifetime_.end();
  abandonInstall();
}

bool UpdateModel::isBusy(State state) {
  switch (state) {
    case State::Idle:
    case State::UpToDate:
    case State::Available:
    case State::Failed:
      return false;
    // Any state not listed above counts as busy, including one added later.
    default:
      return true;
  }
}

// Progress and failure text are replaced on every call, so neither outlives its state, and all
// three are set before observers are told.
void UpdateModel::publish(State state, std::optional<double> progress, QString failure) {
  state_ = state;
  progress_ = progress;
  failureText_ = std::move(failure);
  emit changed();
}

void UpdateModel::setState(State state) { publish(state); }

void UpdateModel::setAutoCheck(bool on) {
  if (autoCheck_ == on) return;
  autoCheck_ = on;
  emit changed();
  settings_->setValue(UpdateKey::autoCheck, on);
}

std::optional<Release> UpdateModel::newerRelease() const {
  if (release_ && isNewer(*release_, environment_.currentVersion)) return release_;
  return std::nullopt;
}

// A skipped version is held back here only: newerRelease() still gives it, and installUpdate() can
// still install it.
std::optional<Release> UpdateModel::offeredRelease() const {
  auto newer = newerRelease();
  if (newer && shouldOffer(*newer, environment_.currentVersion, skippedVersion_)) return newer;
  return std::nullopt;
}

std::optional<QString> UpdateModel::offeredVersion() const {
  const auto offered = offeredRelease();
  return offered ? std::optional(offered->version.description()) : std::nullopt;
}

QString UpdateModel::newerVersionText() const {
  const auto newer = newerRelease();
  return newer ? newer->version.description() : QString();
}

QString UpdateModel::newerNotesPreview() const {
  const auto newer = newerRelease();
  return newer ? releaseNotesPreview(newer->notes, 10) : QString();
}

bool UpdateModel::newerSkipped() const {
  const auto newer = newerRelease();
  // Only the exact version matches: with 1.2.0 skipped, a newer 1.3.0 is not skipped.
  return newer && skippedVersion_ && *skippedVersion_ == newer->version.description();
}

bool UpdateModel::canUpdate() const { return SemVer::parse(environment_.currentVersion).has_value(); }

QString UpdateModel::lastCheckedText() const {
  if (!lastChecked_) return QStringLiteral("Never");
  if (!dateFormatter_) dateFormatter_ = std::make_unique<dates::RelativeDateFormatter>(QLocale());
  return dateFormatter_->text(*lastChecked_, QDateTime::currentDateTime());
}

// Call once; a second call would connect again and run the check twice for each due signal.
void UpdateModel::start() {
  connect(schedule_.get(), &UpdateSchedule::due, this, [this] { runSchedule(); });
  schedule_->start();
}

QCoro::Task<> UpdateModel::runSchedule() {
  const async::Alive alive = lifetime_.alive();
  if (autoCheck_) co_await check(false);
  if (!alive) co_return;
  // Reached with automatic checks off and after a failed check as well, so the schedule hears of
  // the end each time.
  schedule_->checkEnded();
}

void UpdateModel::checkForUpdates() { check(true); }

QCoro::Task<> UpdateModel::check(bool manual) {
  if (!mayCheck()) co_return;
  const async::Alive alive = lifetime_.alive();
  if (!canUpdate()) {
    if (manual) {
      fail(updateErrorText(UpdateError::NoBundleIdentifier));
    } else {
      publish(State::Idle);
    }
    co_return;
  }
  // Taken before Checking overwrites it, for failAs below.
  const State previous = state_;
  publish(State::Checking);

  FeedAnswer answer;
  if (environment_.cannedFolder) {
    answer = cannedFeed(*environment_.cannedFolder);
  } else {
    QNetworkRequest request = releasesRequest(environment_.currentVersion);
    request.setUrl(environment_.feedURL);
    auto fetch = fetchFeed(*network_, request, lifetime_.token());
    answer = co_await std::move(fetch);
    if (!alive) co_return;
  }

  // A failed background check stays quiet: Available goes back to Available, while an earlier
  // Failed becomes Idle. Only a manual check shows the text.
  const auto failAs = [&](const QString& text) {
    if (manual) {
      fail(text);
    } else {
      publish(previous == State::UpToDate || previous == State::Available ? previous : State::Idle);
    }
  };
  if (answer.failure) {
    logCheckFailed(*answer.failure);
    failAs(*answer.failure);
    co_return;
  }
  if (answer.status == 200) {
    // Only a 200 answer moves this date. A body without a newer release still counts as a check
    // and ends as UpToDate.
    lastChecked_ = QDateTime::currentDateTime();
    settings_->setValue(UpdateKey::lastChecked, lastChecked_->toString(Qt::ISODateWithMs));
    release_ = latestRelease(answer.body, environment_.hosts);
    publish(newerRelease() ? State::Available : State::UpToDate);
    co_return;
  }
  if (isRateLimited(answer.status)) {
    logRateLimited(answer.status);
    failAs(QString::fromUtf8(UpdateText::rateLimited));
    co_return;
  }
  const QString text = updateErrorText(UpdateError::Server, answer.status);
  logCheckFailed(text);
  failAs(text);
}

void UpdateModel::skip() {
  if (const auto newer = newerRelease()) skip(*newer);
}

void UpdateModel::skip(const Release& release) {
  // The version being installed cannot be skipped midway.
  if (installInFlight_) return;
  skippedVersion_ = release.version.description();
  settings_->setValue(UpdateKey::skippedVersion, *skippedVersion_);
  emit changed();
}

void UpdateModel::openReleasePage() {
  const QUrl page = release_ ? release_->htmlURL : environment_.releasePageURL;
  const QString scheme = page.scheme().toLower();
  // The address may come from the feed, so only web links are passed on; an empty one does
  // nothing.
  if (scheme == u"https" || scheme == u"http") emit openLink(page);
}

}  // namespace velmora::kit::update
