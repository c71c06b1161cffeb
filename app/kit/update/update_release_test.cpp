/*
 * Feeds made-up release lists to latestRelease() and checks which release, if any, comes out, then
 * tests the smaller rules around it: comparing and skipping versions, rate limiting, the request,
 * the checksum file and the notes preview. The feed tests start from a sound element, spoil or
 * alter one part of it, dump it to bytes and decode those, so the whole parsing path runs without
 * a network. The helpers work on copies, so no test depends on another.
 */
#include "kit/api/testing/printers.hpp"
#include "kit/update/update_release.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace velmora::kit::update {
namespace {

using nlohmann::json;

const std::string kAssets = "https://dl.example/";

// Qualifies as it stands, so a refusal can be traced to the one part a test changed. Only the
// payload's scheme varies: with "http", just the tarball's link becomes plain http while the
// checksum and signature links stay https.
json release(const std::string& tag, const std::string& payloadScheme = "https") {
  // The JSON library reads a brace list made up of string-first pairs as an object and other lists
  // as an array, so the assets become an array of three objects.
  return {{"tag_name", tag},
          {"html_url", "https://releases.example/" + tag},
          {"body", "Notes of " + tag},
          {"published_at", "2026-03-01T10:00:00Z"},
          {"assets",
           {{{"name", "Velmora-linux-x86_64.tar.gz"}, {"browser_download_url", payloadScheme + "://dl.example/" + tag + ".tar.gz"}},
            {{"name", "Velmora-linux-x86_64.tar.gz.sha256"}, {"browser_download_url", kAssets + tag + ".sha256"}},
            {{"name", "Velmora-linux-x86_64.tar.gz.sha256.sig"}, {"browser_download_url", kAssets + tag + ".sig"}}}}};
}

// Works on its own copy. Erasing a key that is absent changes nothing.
json without(json element, const std::string& key) {
  element.erase(key);
  return element;
}

// Adds the key or replaces its value. Returning the element lets calls nest, as in the case that
// sets both draft and prerelease to null.
json with(json element, const std::string& key, json value) {
  element[key] = std::move(value);
  return element;
}

// Null stands both for a feed that cannot be read and for one in which nothing qualifies, since
// latestRelease() does not tell them apart.
std::optional<QString> latestVersion(const json& feed) {
  const auto latest = latestRelease(QByteArray::fromStdString(feed.dump()));
  if (!latest) return std::nullopt;
  return latest->version.description();
}

TEST(ReleaseFeed, PlainHttpAssetsOnlyOnLoopbackAndOnlyWhenAllowed) {
  const auto hosted = [](const std::string& base) {
    json element = release("linux-v1.5.0");
    // The page's address moves along with the asset links, so each case tests one scheme and host
    // for the whole release.
    element["html_url"] = base + "/page";
    for (auto& asset : element["assets"]) asset["browser_download_url"] = base + "/" + asset["name"].get<std::string>();
    return QByteArray::fromStdString(json::array({element}).dump());
  };
  const struct {
    const char* base;
    bool allowed;
    bool taken;
  } cases[] = {
      {"http://127.0.0.1:8080", true, true},   {"http://[::1]:8080", true, true},
      {"http://localhost:8080", true, true},   {"http://127.0.0.1:8080", false, false},
      {"http://10.0.0.1:8080", true, false},   {"http://dl.example", true, false},
      {"ftp://127.0.0.1", true, false},        {"https://dl.example", false, true},
  };
  for (const auto& c : cases) {
    const auto hosts = c.allowed ? ReleaseHosts::AlsoLoopbackHttp : ReleaseHosts::HttpsOnly;
    EXPECT_EQ(latestRelease(hosted(c.base), hosts).has_value(), c.taken) << c.base << " allowed=" << c.allowed;
  }
}

// An empty version means that nothing in the feed may be chosen.
struct FeedCase {
  const char* name;
  json feed;
  std::optional<const char*> version;
};

TEST(ReleaseFeed, ChoosesTheNewestQualifyingRelease) {
  // Where a flawed 1.9.0 stands beside a sound lower version, the lower one must come out, which
  // shows that one bad element neither wins nor spoils the feed. 1.10.0 must beat 1.4.0, though it
  // sorts first as text, so the parts compare as numbers. A null draft or prerelease counts as
  // unset, while the string "no" makes the element undecodable.
  const FeedCase cases[] = {
      {"only a pre-release", json::array({with(release("linux-v2.0.0"), "prerelease", true)}), std::nullopt},
      {"a draft", json::array({with(release("linux-v2.0.0"), "draft", true)}), std::nullopt},
      {"one element lacks html_url", json::array({without(release("linux-v1.9.0"), "html_url"), release("linux-v1.2.0")}), "1.2.0"},
      {"a wrongly typed element", json::array({with(release("linux-v1.9.0"), "draft", "no"), release("linux-v1.2.0")}), "1.2.0"},
      {"an asset without a link", json::array({with(release("linux-v1.9.0"), "assets", json::array({{{"name", "x"}}})), release("linux-v1.1.0")}), "1.1.0"},
      {"older listed after newer", json::array({release("linux-v1.5.0"), release("linux-v1.4.0")}), "1.5.0"},
      {"newer listed after older", json::array({release("linux-v1.4.0"), release("linux-v1.10.0")}), "1.10.0"},
      {"plain http payload", json::array({release("linux-v1.5.0", "http")}), std::nullopt},
      {"another platform's tag", json::array({release("other-v1.5.0"), release("Linux-v1.6.0")}), std::nullopt},
      {"a pre-release tag", json::array({release("linux-v1.6.0-beta.1")}), std::nullopt},
      {"a bad version", json::array({release("linux-v1.6")}), std::nullopt},
      {"no assets", json::array({without(release("linux-v1.5.0"), "assets")}), std::nullopt},
      {"null draft and prerelease", json::array({with(with(release("linux-v1.5.0"), "draft", nullptr), "prerelease", nullptr)}), "1.5.0"},
      {"not an array", json::object(), std::nullopt},
      {"empty", json::array(), std::nullopt},
  };
  for (const auto& c : cases) {
    const auto version = latestVersion(c.feed);
    EXPECT_EQ(version, c.version ? std::optional(QString::fromUtf8(*c.version)) : std::nullopt) << c.name;
  }
  // Bytes that are not JSON give no release instead of letting a parse exception out.
  EXPECT_FALSE(latestRelease("not json"));
}

TEST(ReleaseFeed, TheFirstOfEqualVersionsStays) {
  json first = release("linux-v1.5.0");
  // Build metadata after the plus sign has no weight in version order, so the two are equal and
  // the feed's order decides. The different notes show which one was kept.
  json second = with(release("linux-v1.5.0+again"), "body", "second");
  const auto latest = latestRelease(QByteArray::fromStdString(json::array({first, second}).dump()));
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->notes, u"Notes of linux-v1.5.0");
}

TEST(ReleaseFeed, FillsTheRelease) {
  json element = with(release("linux-v1.5.0"), "published_at", "2026-03-01T10:00:00.250Z");
  // A release without notes still qualifies and gets an empty text.
  element.erase("body");
  const auto latest = latestRelease(QByteArray::fromStdString(json::array({element}).dump()));
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->dmgURL, QUrl(QStringLiteral("https://dl.example/linux-v1.5.0.tar.gz")));
  EXPECT_EQ(latest->sha256URL, QUrl(QStringLiteral("https://dl.example/linux-v1.5.0.sha256")));
  EXPECT_EQ(latest->signatureURL, QUrl(QStringLiteral("https://dl.example/linux-v1.5.0.sig")));
  EXPECT_EQ(latest->htmlURL, QUrl(QStringLiteral("https://releases.example/linux-v1.5.0")));
  EXPECT_EQ(latest->notes, u"");
  ASSERT_TRUE(latest->publishedAt);
  // The remainder after whole seconds is the fraction: .250 in the feed must arrive as 250 ms.
  EXPECT_EQ(latest->publishedAt->toMSecsSinceEpoch() % 1000, 250);

  // An unreadable date costs only the date, unlike a missing html_url, which rules out the whole
  // element.
  element["published_at"] = "yesterday";
  const auto undated = latestRelease(QByteArray::fromStdString(json::array({element}).dump()));
  ASSERT_TRUE(undated);
  EXPECT_FALSE(undated->publishedAt);
}

// Fills in the version alone. The parse result is used without a check, so the text must be a
// valid version.
Release handMade(const char* version) {
  return Release{.version = *SemVer::parse(QString::fromUtf8(version)), .dmgURL = {}, .sha256URL = {}, .signatureURL = {},
                 .notes = {}, .publishedAt = {}, .htmlURL = {}};
}

TEST(ReleaseFeed, UpdateRules) {
  // 1.6.0-beta.1 ranks above 1.5.0, yet a pre-release does not count as an update. The other way
  // round works: someone running the beta is moved on to 1.6.0.
  EXPECT_FALSE(isNewer(handMade("1.6.0-beta.1"), u"1.5.0"_qs));
  EXPECT_TRUE(isNewer(handMade("1.6.0"), u"1.6.0-beta.1"_qs));
  EXPECT_TRUE(isNewer(handMade("1.6.0"), u"1.5.9"_qs));
  EXPECT_FALSE(isNewer(handMade("1.6.0"), u"1.6.0"_qs));
  // A current version that does not parse, such as a development build's, never has anything
  // newer.
  EXPECT_FALSE(isNewer(handMade("1.6.0"), u"dev"_qs));
  EXPECT_FALSE(shouldOffer(handMade("1.6.0"), u"1.5.0"_qs, u"1.6.0"_qs));
  // "1.6" is not a full version and does not match 1.6.0, so it skips nothing.
  EXPECT_TRUE(shouldOffer(handMade("1.6.0"), u"1.5.0"_qs, u"1.6"_qs));
  EXPECT_TRUE(shouldOffer(handMade("1.6.0"), u"1.5.0"_qs, std::nullopt));
  EXPECT_FALSE(shouldOffer(handMade("1.6.0"), u"1.7.0"_qs, std::nullopt));
  for (const int status : {403, 429}) EXPECT_TRUE(isRateLimited(status));
  for (const int status : {200, 401, 404, 500, 503}) EXPECT_FALSE(isRateLimited(status));
}

TEST(ReleaseFeed, Request) {
  const QNetworkRequest request = releasesRequest(u"1.2.3"_qs);
  EXPECT_EQ(request.url(), UpdateRelease::releasesURL());
  EXPECT_EQ(request.transferTimeout(), 30'000);
  EXPECT_EQ(request.rawHeader("Accept"), "application/vnd.github+json");
  EXPECT_EQ(request.rawHeader("User-Agent"), "Velmora-Linux/1.2.3");
  EXPECT_EQ(UpdateRelease::releasesURL().query(), u"per_page=100");
  EXPECT_EQ(UpdateRelease::releasesURL().scheme(), u"https");
}

TEST(ReleaseFeed, ParsesTheChecksumFile) {
  const QString digest(64, u'a');
  const struct {
    QString text;
    std::optional<QString> expected;
  } cases[] = {
      {digest, digest},
      {digest.toUpper() + u"  Velmora-linux-x86_64.tar.gz\n"_qs, digest},
      {u"\n\t "_qs + digest + u"\n"_qs, digest},
      {QString(63, u'a'), std::nullopt},
      {QString(65, u'a'), std::nullopt},
      {QString(63, u'a') + u'g', std::nullopt},
      {u""_qs, std::nullopt},
  };
  // The refused texts miss by one digit either way, 63 and 65, or have the right length with a "g"
  // among the digits.
  for (const auto& c : cases) EXPECT_EQ(parseChecksum(c.text), c.expected) << c.text;
}

TEST(ReleaseFeed, NotesPreview) {
  const QString notes = u"Fixes:\n\n  - a\t\n- b\n\n"_qs;
  // A blank line inside the notes counts towards the limit: "Fixes:", the empty line and "- a"
  // make three.
  EXPECT_EQ(releaseNotesPreview(notes, 3), u"Fixes:\n\n- a");
  EXPECT_EQ(releaseNotesPreview(notes, 10), u"Fixes:\n\n- a\n- b");
  // Trimming each line also removes the carriage return of a Windows line ending.
  EXPECT_EQ(releaseNotesPreview(u"a\r\nb\r\nc"_qs, 2), u"a\nb");
  EXPECT_EQ(releaseNotesPreview(u"\n\n"_qs, 10), u"");
  EXPECT_EQ(releaseNotesPreview(u"a"_qs, 0), u"");
}

}  // namespace
}  // namespace velmora::kit::update
