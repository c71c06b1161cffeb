// The install half of the updater: signed checksum, download, digest, staging, swap script.
#include "kit/update/update_model.hpp"

#include "kit/update/file_digest.hpp"
#include "kit/update/install_location.hpp"
#include "kit/update/log.hpp"
#include "kit/update/release_signature.hpp"
#include "kit/update/release_stager.hpp"
#include "kit/update/swap_launch.hpp"
#include "kit/update/update_download.hpp"
#include "kit/update/update_error.hpp"
#include "kit/update/update_helper.hpp"

#include <QDir>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cstring>

namespace velmora::kit::update {
namespace {

constexpr qint64 kMaxChecksumFile = 1023;
constexpr qint64 kSignatureSize = 64;
constexpr qint64 kMaxPayload = qint64(512) << 20;


// The text of an asset that did not arrive; `refused` for an answer that is not the asset.
QString assetFailureText(const AssetFailure& failure, UpdateError refused) {
  switch (failure.kind) {
    case AssetFailure::Kind::Network:
      return QString::fromUtf8(UpdateText::noConnection);
    case AssetFailure::Kind::Write:
      return failure.text;
    default:
      return updateErrorText(refused, failure.status);
  }
}

QString stageRefusalText(StageRefusal refusal) {
  switch (refusal) {
    case StageRefusal::Unreadable:
      return updateErrorText(UpdateError::MountFailed);
    case StageRefusal::Unsafe:
    case StageRefusal::OverCap:
    case StageRefusal::WrongApp:
      return updateErrorText(UpdateError::WrongApp);
    case StageRefusal::VersionMismatch:
      return updateErrorText(UpdateError::VersionMismatch);
    case StageRefusal::SumsMismatch:
      return updateErrorText(UpdateError::Signature);
    case StageRefusal::WriteFailed:
    case StageRefusal::Stopped:  // only when the model ends: shown to no one
      return updateErrorText(UpdateError::CopyFailed);
  }
  return {};
}

void removeUpdateFolder(const QString& path) {
  if (!path.isEmpty()) QDir(path).removeRecursively();
}

// A fresh 0700 folder for one download, under the user's own cache.
std::expected<QString, QString> makeDownloadFolder(const QString& cacheHome) {
  const QString base = cacheHome + QStringLiteral("/Velmora/updates");
  if (!QDir().mkpath(base)) return std::unexpected(QStringLiteral("Could not create %1.").arg(base));
  QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QTemporaryDir folder(base + QStringLiteral("/download-XXXXXX"));
  if (!folder.isValid()) return std::unexpected(folder.errorString());
  folder.setAutoRemove(false);
  return folder.path();
}

// Log lines of an install, kept out of the coroutines, whose frames may not hold the macro's locals.
void logInstall(const char* what, const QString& text) { qCInfo(lcUpdate).noquote() << what << text; }
void logInstallFailed(const QString& text) { qCWarning(lcUpdate).noquote() << "update not installed:" << text; }

}  // namespace

struct UpdateModel::Install {
  QString root;
  UpdateHelper::Paths paths;
  QString downloadFolder;
  QString workFolder;
  std::stop_source stopStaging;
  QFuture<std::expected<QString, StageRefusal>> staging;

  // Everything one install made; the installed app is never touched.
  void removeLeftovers() const {
    removeUpdateFolder(downloadFolder);
    removeUpdateFolder(workFolder);
    removeUpdateFolder(paths.staging);
  }
};

bool UpdateModel::canInstallInPlace() const {
  return !environment_.keys.empty() && !environment_.cannedFolder && installRoot(environment_.executablePath);
}

QString UpdateModel::moveHint() const {
  return environment_.keys.empty() ? updateErrorText(UpdateError::NoBundleIdentifier)
                                   : QString::fromUtf8(UpdateText::moveToUpdate);
}

void UpdateModel::installUpdate() {
  const auto newer = newerRelease();
  if (!newer || busy() || installInFlight_) return;
  if (!canInstallInPlace()) {
    openReleasePage();
    return;
  }
  installInFlight_ = true;  // at once: a second click before the download starts does nothing
  emit changed();
  install(*newer);
}

void UpdateModel::cancelDownload() {
  if (state_ == State::Downloading) downloadCancel_.cancel();
}

QCoro::Task<> UpdateModel::install(Release release) {
  const async::Alive alive = lifetime_.alive();
  auto job = std::make_shared<Install>();
  install_ = job;
  QString failure;
  auto steps = installSteps(std::move(release), job, failure);
  const InstallOutcome outcome = co_await std::move(steps);
  if (!alive) {
    removeUpdateFolder(job->downloadFolder);
    co_return;
  }
  if (outcome == InstallOutcome::Started) co_return;
  install_.reset();
  job->removeLeftovers();
  installInFlight_ = false;
  if (outcome == InstallOutcome::Cancelled) {
    logInstall("update cancelled", QString());
    publish(newerRelease() ? State::Available : State::Idle);
    co_return;
  }
  logInstallFailed(failure);
  fail(failure);
}

QCoro::Task<UpdateModel::InstallOutcome> UpdateModel::installSteps(Release release, std::shared_ptr<Install> job,
                                                                  QString& failure) {
  const async::Alive alive = lifetime_.alive();
  const auto failWith = [&failure](QString text) {
    failure = std::move(text);
    return InstallOutcome::Failed;
  };
  // Never an older or the same version, whatever the feed said before.
  if (!isNewer(release, environment_.currentVersion)) co_return failWith(updateErrorText(UpdateError::VersionMismatch));
  const auto root = installRoot(environment_.executablePath);
  if (environment_.keys.empty() || !root) co_return failWith(updateErrorText(UpdateError::NoBundleIdentifier));
  job->root = *root;
  job->paths = UpdateHelper::paths(*root, QUuid::createUuid().toString(QUuid::WithoutBraces));
  logInstall("update starting:", release.version.description());

  // The signed checksum before any byte of the payload.
  async::CancelToken cancel = lifetime_.token();
  auto checksumFetch = fetchAsset(*network_, assetRequest(release.sha256URL, environment_.currentVersion),
                                  kMaxChecksumFile, cancel);
  const auto checksum = co_await std::move(checksumFetch);
  if (!alive) co_return InstallOutcome::Failed;
  if (checksum.failure) co_return failWith(assetFailureText(*checksum.failure, UpdateError::BadChecksumFile));
  if (!release.signatureURL) co_return failWith(updateErrorText(UpdateError::Signer));
  auto signatureFetch = fetchAsset(*network_, assetRequest(*release.signatureURL, environment_.currentVersion),
                                   kSignatureSize, cancel);
  const auto signature = co_await std::move(signatureFetch);
  if (!alive) co_return InstallOutcome::Failed;
  if (signature.failure) co_return failWith(assetFailureText(*signature.failure, UpdateError::Signer));
  if (signature.bytes.size() != kSignatureSize) co_return failWith(updateErrorText(UpdateError::Signer));
  const auto digest = ReleaseSignature::signedDigest(checksum.bytes, signature.bytes, environment_.keys);
  if (!digest) {
    co_return failWith(updateErrorText(digest.error() == PayloadRefusal::BadChecksumFile ? UpdateError::BadChecksumFile
                                                                                         : UpdateError::Signer));
  }

  const auto folder = makeDownloadFolder(environment_.cacheHome);
  if (!folder) co_return failWith(folder.error());
  job->downloadFolder = *folder;
  const QString payload = QDir(*folder).filePath(UpdateRelease::dmgName.toString());
  publish(State::Downloading, 0.0);
  downloadCancel_ = lifetime_.token();
  const auto progress = [this, alive = lifetime_.alive()](double fraction) {
    if (alive && state_ == State::Downloading) publish(State::Downloading, fraction);  // late ones are dropped
  };
  auto download = downloadAsset(*network_, assetRequest(release.dmgURL, environment_.currentVersion), payload,
                                kMaxPayload, progress, downloadCancel_);
  const auto downloadFailure = co_await std::move(download);
  if (!alive) co_return InstallOutcome::Failed;
  if (downloadFailure) {
    if (downloadFailure->kind == AssetFailure::Kind::Cancelled) co_return InstallOutcome::Cancelled;
    if (downloadFailure->kind == AssetFailure::Kind::TooLarge) {
      co_return failWith(updateErrorText(UpdateError::ChecksumMismatch));
    }
    co_return failWith(assetFailureText(*downloadFailure, UpdateError::Server));
  }

  publish(State::Verifying);
  auto hashing = QtConcurrent::run([payload] { return sha256(payload); });
  const auto actual = co_await std::move(hashing);
  if (!alive) co_return InstallOutcome::Failed;
  if (!actual) co_return failWith(actual.error());
  if (*actual != *digest) {
    removeUpdateFolder(job->downloadFolder);  // at once: nothing of it is unpacked
    co_return failWith(updateErrorText(UpdateError::ChecksumMismatch));
  }

  publish(State::ReadyToInstall);
  if (!UpdateHelper::checkInstallFolder(job->root)) co_return failWith(updateErrorText(UpdateError::CopyFailed));
  job->staging = QtConcurrent::run([payload, stagingPath = job->paths.staging, version = release.version.description(),
                                     stop = job->stopStaging.get_token()] {
    return stageRelease(payload, stagingPath, version, {}, stop);
  });
  auto staging = job->staging;
  const auto staged = co_await std::move(staging);
  if (!alive) co_return InstallOutcome::Failed;
  if (!staged) co_return failWith(stageRefusalText(staged.error()));

  removeUpdateFolder(job->downloadFolder);
  job->downloadFolder.clear();
  // The swap quits the app: unsaved work the user keeps calls the install off.
  if (environment_.mayQuit) {
    auto asking = environment_.mayQuit();
    const bool agreed = co_await std::move(asking);
    if (!alive) co_return InstallOutcome::Failed;
    if (!agreed) co_return InstallOutcome::Cancelled;
  }
  const auto work = UpdateHelper::makeWorkFolder();
  if (!work) co_return failWith(work.error());
  job->workFolder = *work;
  const auto script = UpdateHelper::writeScript(*work);
  if (!script) co_return failWith(script.error());
  const auto started = startSwapScript(
      UpdateHelper::arguments(*script, environment_.pid, job->paths, job->root, job->workFolder, *staged));
  if (!started) co_return failWith(updateErrorText(UpdateError::Helper));

  publish(State::Installing);
  quitAndWatch(job, *started);
  co_return InstallOutcome::Started;
}

// An install cut short by the model's end leaves nothing: the unpacking stops and is waited
// for, so no worker writes into a folder being removed. Once the swap script runs, the staged
// copy and the work folder are its own.
void UpdateModel::abandonInstall() {
  if (!install_ || state_ == State::Installing) return;
  install_->stopStaging.request_stop();
  install_->staging.waitForFinished();
  install_->removeLeftovers();
}

// The script waits for the app to end; an app still running after the grace did not quit,
// so the swap is called off before the script could move anything.
void UpdateModel::quitAndWatch(std::shared_ptr<Install> job, int script) {
  quitWatch_.disconnect();
  connect(&quitWatch_, &QTimer::timeout, this, [this, job, script] {
    stopSwapScript(script);
    job->removeLeftovers();
    install_.reset();
    installInFlight_ = false;
    logInstallFailed(QStringLiteral("the app did not quit"));
    fail(QString::fromUtf8(UpdateText::didNotQuit));
  });
  quitWatch_.start(environment_.quitGrace);
  if (environment_.quit) environment_.quit();
}

}  // namespace velmora::kit::update
