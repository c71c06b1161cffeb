/*
 * Turns the body of the release feed into the newest release the updater can use, and holds the
 * rules for comparing, offering and describing it. latestRelease decodes each list element into a
 * FeedRelease, and qualifying either converts that to a Release or rejects it, so callers see only
 * checked addresses and parsed versions. isNewer and shouldOffer both rest on runningVersion. Bad
 * input gives an empty result or false, not an error.
 */
#include "kit/update/update_release.hpp"

#include "kit/dates/iso_date.hpp"
#include "kit/json/parse.hpp"
#include "kit/json/read.hpp"
#include "kit/text/trim.hpp"

#include <QHostAddress>
#include <QRegularExpression>

#include <algorithm>

#include <vector>

namespace velmora::kit::update {
namespace {

struct FeedAsset {
  static constexpr const char* wireName = "Asset";
  QString name;
  QString downloadURL;

  static json::Decoded<FeedAsset> fromJson(const nlohmann::json& value) {
    json::ObjectReader r(value);
    return r.finish(FeedAsset{
        .name = r.required<QString>("name"),
        .downloadURL = r.required<QString>("browser_download_url"),
    });
  }
};

// The tag and the page address are required, so an element lacking either does not decode. The
// other fields may be absent and get their meaning in qualifying.
struct FeedRelease {
  static constexpr const char* wireName = "Release";
  QString tagName;
  std::optional<QString> body;
  std::optional<bool> draft;
  std::optional<bool> prerelease;
  std::optional<QString> publishedAt;
  QString htmlURL;
  std::optional<std::vector<FeedAsset>> assets;

  static json::Decoded<FeedRelease> fromJson(const nlohmann::json& value) {
    json::ObjectReader r(value);
    return r.finish(FeedRelease{
        .tagName = r.required<QString>("tag_name"),
        .body = r.optional<QString>("body"),
        .draft = r.optional<bool>("draft"),
        .prerelease = r.optional<bool>("prerelease"),
        .publishedAt = r.optional<QString>("published_at"),
        .htmlURL = r.required<QString>("html_url"),
        .assets = r.optional<std::vector<FeedAsset>>("assets"),
    });
  }
};

bool isLoopbackHost(const QUrl& url) {
  const QHostAddress address(url.host());
  return url.host() == u"localhost" || (!address.isNull() && address.isLoopback());
}

// HTTPS with a host; plain http only to a loopback host, and only when allowed.
std::optional<QUrl> acceptableURL(const QString& text, ReleaseHosts hosts) {
  const QUrl url(text, QUrl::StrictMode);
  // A relative address such as "page/1" is a valid QUrl, so the host has to be tested as well.
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  if (scheme == u"https") return url;
  if (scheme == u"http" && hosts == ReleaseHosts::AlsoLoopbackHttp && isLoopbackHost(url)) return url;
  return std::nullopt;
}

std::optional<QUrl> assetURL(const FeedRelease& feed, QStringView name, ReleaseHosts hosts) {
  if (!feed.assets) return std::nullopt;
  for (const FeedAsset& asset : *feed.assets) {
    // The first asset with the exact name decides. If its address is refused the result is empty,
    // even if a later asset has the same name.
    if (asset.name == name) return acceptableURL(asset.downloadURL, hosts);
  }
  return std::nullopt;
}

std::optional<Release> qualifying(const FeedRelease& feed, ReleaseHosts hosts) {
  // A flag the feed leaves out counts as false.
  if (feed.draft.value_or(false) || feed.prerelease.value_or(false)) return std::nullopt;
  if (!feed.tagName.startsWith(UpdateRelease::tagPrefix)) return std::nullopt;
  // The prefix test above makes this slice valid: "linux-v1.3.0" leaves "1.3.0".
  auto version = SemVer::parse(QStringView(feed.tagName).sliced(UpdateRelease::tagPrefix.size()));
  // A version that is itself a prerelease is refused even when the feed's flag does not say so.
  if (!version || version->prerelease) return std::nullopt;
  auto html = acceptableURL(feed.htmlURL, hosts);
  auto payload = assetURL(feed, UpdateRelease::dmgName, hosts);
  auto checksum = assetURL(feed, UpdateRelease::checksumName, hosts);
  // The signature is not among the conditions: a release without one still qualifies, with
  // signatureURL unset.
  if (!html || !payload || !checksum) return std::nullopt;
  return Release{
      .version = std::move(*version),
      .dmgURL = std::move(*payload),
      .sha256URL = std::move(*checksum),
      .signatureURL = assetURL(feed, UpdateRelease::signatureName, hosts),
      .notes = feed.body.value_or(QString()),
      .publishedAt = feed.publishedAt ? dates::ISODate::parse(*feed.publishedAt) : std::nullopt,
      .htmlURL = std::move(*html),
  };
}

std::optional<SemVer> runningVersion(const Release& release, const QString& currentVersion) {
  auto current = SemVer::parse(currentVersion);
  if (!current) return std::nullopt;
  if (!current->prerelease && release.version.prerelease) return std::nullopt;
  return current;
}

}  // namespace

QUrl UpdateRelease::releasesURL() { return QUrl(QStringLiteral(VELMORA_RELEASES_URL)); }

QUrl UpdateRelease::releasePageURL() { return QUrl(QStringLiteral(VELMORA_RELEASE_PAGE_URL)); }

QNetworkRequest releasesRequest(const QString& currentVersion) {
  QNetworkRequest request(UpdateRelease::releasesURL());
  // Qt counts this from the last bytes transferred, so it ends a stalled request, not a slow one
  // that keeps moving.
  request.setTransferTimeout(30'000);
  request.setRawHeader("Accept", "application/vnd.github+json");
  request.setRawHeader("User-Agent", "Velmora-Linux/" + currentVersion.toUtf8());
  return request;
}

std::optional<Release> latestRelease(const QByteArray& body, ReleaseHosts hosts) {
  const auto parsed = json::parse(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
  // Callers cannot tell a body that is no list from a list without a qualifying release; both give
  // nothing.
  if (!parsed || !parsed->is_array()) return std::nullopt;
  std::optional<Release> newest;
  for (const auto& element : *parsed) {
    const auto decoded = FeedRelease::fromJson(element);
    if (!decoded) continue;
    auto release = qualifying(*decoded, hosts);
    // The feed's order does not matter. Of two releases with equal versions the first stays,
    // because the comparison is strict.
    if (release && (!newest || newest->version < release->version)) newest = std::move(release);
  }
  return newest;
}

bool isNewer(const Release& release, const QString& currentVersion) {
  const auto current = runningVersion(release, currentVersion);
  return current && *current < release.version;
}

bool shouldOffer(const Release& release, const QString& currentVersion, const std::optional<QString>& skipped) {
  if (!isNewer(release, currentVersion)) return false;
  // Compared as text, so the stored value has to be what description() gives for that version.
  return !skipped || *skipped != release.version.description();
}

bool isRateLimited(int status) { return status == 403 || status == 429; }

std::optional<QString> parseChecksum(const QString& text) {
  static const QRegularExpression whitespace(QStringLiteral("\\s+"));
  const QStringList words = text.split(whitespace, Qt::SkipEmptyParts);
  if (words.isEmpty()) return std::nullopt;
  // Lowered before the test, so a digest written with A to F is accepted. Words after the first,
  // such as a file name, are ignored.
  const QString digest = words.first().toLower();
  if (digest.size() != 64) return std::nullopt;
  const bool hex = std::ranges::all_of(digest, [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
  return hex ? std::optional(digest) : std::nullopt;
}

QString releaseNotesPreview(const QString& notes, int lines) {
  // The pair \r\n stands first so that it counts as one break; otherwise "a\r\nb" would give an
  // extra empty line between the two.
  static const QRegularExpression lineBreak(QStringLiteral(R"(\r\n|[\n\v\f\r\x{85}\x{2028}\x{2029}])"));
  QStringList pieces = notes.split(lineBreak);
  // A negative count is taken as zero and gives an empty preview.
  if (pieces.size() > lines) pieces.resize(std::max(lines, 0));
  // Trimming comes before the blank lines are dropped, so a last line of spaces goes too. With two
  // lines, "A \n \nB" is cut to "A " and " ", and ends as "A". Blank lines at the start stay and
  // use up the count.
  for (QString& piece : pieces) piece = text::trimmedHorizontally(piece).toString();
  while (!pieces.isEmpty() && pieces.last().isEmpty()) pieces.removeLast();
  return pieces.join(u'\n');
}

}  // namespace velmora::kit::update
