#pragma once

#include "kit/update/sem_ver.hpp"

#include <QByteArray>
#include <QDateTime>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <optional>

namespace velmora::kit::update {

// The published releases of the app: a signed tarball per release (the payload, named
// `dmgName` after its role), its SHA-256 file and an Ed25519 signature of that file.
namespace UpdateRelease {
inline constexpr QStringView tagPrefix = u"linux-v";
// Named after the disk image it stands in for: the payload here is the signed tarball.
inline constexpr QStringView dmgName = u"Velmora-linux-x86_64.tar.gz";
inline constexpr QStringView checksumName = u"Velmora-linux-x86_64.tar.gz.sha256";
inline constexpr QStringView signatureName = u"Velmora-linux-x86_64.tar.gz.sha256.sig";
// Deployment settings (CMake): the list-releases address, one page of up to 100,
// and the releases web page the updater opens in the browser.
QUrl releasesURL();
QUrl releasePageURL();
}  // namespace UpdateRelease

struct Release {
  SemVer version;
  QUrl dmgURL;  // the signed tarball's address (named after the disk image it stands in for)
  QUrl sha256URL;
  std::optional<QUrl> signatureURL;  // without it, nothing is installed in place
  QString notes;
  std::optional<QDateTime> publishedAt;
  QUrl htmlURL;
  bool operator==(const Release&) const = default;
};

// GET of the release list: 30 s, the feed's media type, "Velmora-Linux/<version>".
QNetworkRequest releasesRequest(const QString& currentVersion);
// Which addresses a release may point at: HTTPS only, or, for a test environment, also
// plain http on a loopback host.
enum class ReleaseHosts { HttpsOnly, AlsoLoopbackHttp };
// The newest qualifying release of the feed; an element that does not decode is skipped.
std::optional<Release> latestRelease(const QByteArray& body, ReleaseHosts hosts = ReleaseHosts::HttpsOnly);

bool isNewer(const Release& release, const QString& currentVersion);
bool shouldOffer(const Release& release, const QString& currentVersion, const std::optional<QString>& skipped);
// 403 and 429: the feed's rate limiting, not a server fault.
bool isRateLimited(int status);
// The first word of the checksum file as 64 lower-case hexadecimal digits.
std::optional<QString> parseChecksum(const QString& text);
// The first `lines` lines, each trimmed, without blank lines at the end.
QString releaseNotesPreview(const QString& notes, int lines);

}  // namespace velmora::kit::update
