/*
 * Drives UpdateModel through checks, skips, stored settings and the schedule, against a fake HTTP
 * service and a settings file in a temporary folder. A test builds an environment, serves a feed,
 * waits for the check coroutine to finish and then reads the model's state or the requests the
 * service recorded. The feed versions are chosen around the running version 1.2.0, so 1.1.0 is
 * older and 1.3.0 newer. Time for the schedule is a number the test moves by hand.
 */
#include "kit/api/testing/printers.hpp"
#include "kit/update/update_error.hpp"
#include "kit/update/update_model.hpp"
#include "kit/update/testing/release_kit.hpp"

#include "support/fake_service.hpp"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

namespace velmora::kit::update {
namespace {

using State = UpdateModel::State;
using velmora::testing::FakeService;
using velmora::testing::Reply;

class UpdateCheckTest : public ::testing::Test {
 protected:
  // A settings path fixed per fixture lets a second model made from the same environment read what
  // the first one stored.
  UpdateEnvironment environment(const QString& version = QStringLiteral("1.2.0")) {
    UpdateEnvironment e;
    e.settingsPath = dir_.filePath(QStringLiteral("VelmoraBar.conf"));
    e.currentVersion = version;
    e.executablePath = dir_.filePath(QStringLiteral("build/VelmoraBar"));
    e.cacheHome = dir_.filePath(QStringLiteral("cache"));
    e.feedURL = QUrl(QString::fromStdString(service_.url() + "/releases"));
    e.releasePageURL = QUrl(QStringLiteral("https://releases.example/all"));
    // The addresses in feedOf are built on the fake service's own. Under HttpsOnly a release
    // pointing at plain http would be dropped by latestRelease and no check could find it.
    e.hosts = ReleaseHosts::AlsoLoopbackHttp;
    // The clock reads now_ through the fixture at each call, so adding to now_ moves time for a
    // model already running.
    e.bootClock = [this] { return now_; };
    return e;
  }
  // May be called again within a test: the later answer replaces the earlier one.
  void serveFeed(int status, const std::string& body) { service_.on("GET", "/releases", Reply{status, body}); }
  std::string feedOf(const std::string& version) { return kit::testing::feedWithRelease(version, service_.url()); }
  std::size_t feedRequests() const { return service_.requests("GET", "/releases").size(); }

  QTemporaryDir dir_;
  FakeService service_;
  std::chrono::milliseconds now_{1'000'000};
};

// A manual check that fails ends in Failed with a text. An automatic one stays silent and returns
// to the previous state, except that an old Failed becomes Idle. Only an answered check records
// lastChecked.
TEST_F(UpdateCheckTest, EachAnswerByKindOfCheckAndPreviousState) {
  const QString rateLimited = QString::fromUtf8(UpdateText::rateLimited);
  const struct {
    const char* what;
    int status;  // 0: nothing listens
    bool newer;
    bool manual;
    State previous;
    State after;
    QString text;
    bool checked;  // lastChecked set
  } cases[] = {
      {"newer release", 200, true, false, State::Idle, State::Available, {}, true},
      {"no newer release", 200, false, true, State::Failed, State::UpToDate, {}, true},
      {"rate limited, manual", 403, false, true, State::Available, State::Failed, rateLimited, false},
      {"rate limited, automatic, known result", 403, false, false, State::Available, State::Available, {}, false},
      {"rate limited, automatic, after a failure", 429, false, false, State::Failed, State::Idle, {}, false},
      {"server error, manual", 500, false, true, State::Idle, State::Failed, updateErrorText(UpdateError::Server, 500), false},
      {"server error, automatic", 500, false, false, State::UpToDate, State::UpToDate, {}, false},
      {"no connection, manual", 0, false, true, State::UpToDate, State::Failed, QString::fromUtf8(UpdateText::noConnection), false},
      {"no connection, automatic", 0, false, false, State::Failed, State::Idle, {}, false},
  };
  for (const auto& c : cases) {
    UpdateEnvironment e = environment();
    // The feed is pointed at a closed port, so the answer registered below is never asked for and
    // the connection itself fails.
    if (c.status == 0) e.feedURL = QUrl(QStringLiteral("http://127.0.0.1:%1/releases").arg(velmora::testing::closed_port()));
    serveFeed(c.status, c.newer ? feedOf("1.3.0") : feedOf("1.1.0"));
    UpdateModel model(e);
    model.setState(c.previous);
    QCoro::waitFor(model.check(c.manual));
    EXPECT_EQ(model.state(), c.after) << c.what;
    EXPECT_EQ(model.failureText(), c.text) << c.what;
    EXPECT_EQ(model.lastChecked().has_value(), c.checked) << c.what;
    EXPECT_EQ(QSettings(e.settingsPath, QSettings::IniFormat).contains("updates.lastChecked"), c.checked) << c.what;
    // The cases share one settings path. Without the removal, the date stored by the first case
    // would still be there for the rate-limited ones, which expect none.
    QFile::remove(e.settingsPath);
  }
}

TEST_F(UpdateCheckTest, AnAnswerThatIsNoReleaseListIsUpToDateAndForgetsTheRelease) {
  serveFeed(200, feedOf("1.3.0"));
  UpdateModel model(environment());
  QCoro::waitFor(model.check(true));
  // A release has to be known first, or the loop could not show that it is forgotten.
  ASSERT_EQ(model.state(), State::Available);
  for (const std::string body : {"{\"not\":\"a list\"}", "<html>", ""}) {
    serveFeed(200, body);
    QCoro::waitFor(model.check(true));
    EXPECT_EQ(model.state(), State::UpToDate) << body;
    EXPECT_FALSE(model.release()) << body;
    EXPECT_EQ(model.newerVersionText(), QString()) << body;
  }
}

TEST_F(UpdateCheckTest, NothingIsSentWhileBusyOrWithoutAVersion) {
  serveFeed(200, feedOf("1.3.0"));
  for (State busy : {State::Checking, State::Downloading, State::Verifying, State::ReadyToInstall, State::Installing}) {
    UpdateModel model(environment());
    model.setState(busy);
    QCoro::waitFor(model.check(true));
    EXPECT_EQ(model.state(), busy);
    EXPECT_FALSE(model.mayCheck());
  }
  // "dev" does not parse as a version, so there is nothing to compare a release with and the check
  // ends before any request.
  UpdateModel unversioned(environment(QStringLiteral("dev")));
  QCoro::waitFor(unversioned.check(true));
  EXPECT_EQ(unversioned.state(), State::Failed);
  EXPECT_EQ(unversioned.failureText(), updateErrorText(UpdateError::NoBundleIdentifier));
  QCoro::waitFor(unversioned.check(false));
  // The manual check just before left Failed, which a silent automatic failure turns into Idle.
  EXPECT_EQ(unversioned.state(), State::Idle);
  // Covers the five busy models as well as the unversioned one, since they share the fixture's
  // service.
  EXPECT_EQ(feedRequests(), 0u);
}

TEST_F(UpdateCheckTest, TheFeedRequestNamesThisBuild) {
  // An empty list is a valid answer without a release; only the request matters here.
  serveFeed(200, "[]");
  UpdateModel model(environment());
  QCoro::waitFor(model.check(true));
  ASSERT_EQ(feedRequests(), 1u);
  const auto request = service_.requests("GET", "/releases").front();
  EXPECT_EQ(request.header("User-Agent"), "Velmora-Linux/1.2.0");
  EXPECT_EQ(request.header("Accept"), "application/vnd.github+json");
}

TEST_F(UpdateCheckTest, ASkippedReleaseIsNoLongerOfferedButStaysInstallable) {
  serveFeed(200, feedOf("1.3.0"));
  const UpdateEnvironment e = environment();
  {
    UpdateModel model(e);
    QCoro::waitFor(model.check(true));
    EXPECT_EQ(model.offeredVersion(), u"1.3.0"_qs);
    model.skip();
    EXPECT_EQ(model.state(), State::Available);
    // The skip hides the version from the offer only: the release stays known, so newerVersionText
    // still names it and the state does not change.
    EXPECT_FALSE(model.offeredVersion());
    EXPECT_EQ(model.newerVersionText(), u"1.3.0"_qs);
    EXPECT_TRUE(model.newerSkipped());
  }
  UpdateModel again(e);  // the skip is kept
  EXPECT_EQ(again.skippedVersion(), u"1.3.0"_qs);
  serveFeed(200, feedOf("1.3.1"));
  QCoro::waitFor(again.check(false));
  // A skip holds for one exact version: 1.3.1 differs from the stored 1.3.0 and is offered.
  EXPECT_EQ(again.offeredVersion(), u"1.3.1"_qs);
  EXPECT_FALSE(again.newerSkipped());
}

TEST_F(UpdateCheckTest, StoredSettingsAndTheirDefaults) {
  const UpdateEnvironment e = environment();
  {
    QSettings settings(e.settingsPath, QSettings::IniFormat);
    // Neither a text that is no date nor a number in place of a version is taken over; both fields
    // read as unset.
    settings.setValue("updates.lastChecked", "yesterday");
    settings.setValue("updates.skippedVersion", 7);
  }
  UpdateModel model(e);
  EXPECT_TRUE(model.autoCheck());
  EXPECT_FALSE(model.lastChecked());
  EXPECT_EQ(model.lastCheckedText(), u"Never"_qs);
  EXPECT_FALSE(model.skippedVersion());
  QSignalSpy changed(&model, &UpdateModel::changed);
  model.setAutoCheck(false);
  EXPECT_EQ(changed.count(), 1);
  // A second model on the same path sees the new value while the first is still alive, so the
  // setting is not held back until destruction.
  EXPECT_FALSE(UpdateModel(e).autoCheck());
}

TEST_F(UpdateCheckTest, TheReleasePageIsTheReleasesOwnOrTheGeneralOne) {
  UpdateModel model(environment());
  QSignalSpy opened(&model, &UpdateModel::openLink);
  // No check has run yet, so there is no release and the general page opens.
  model.openReleasePage();
  serveFeed(200, kit::testing::feedWithRelease("1.3.0", "https://dl.example"));
  QCoro::waitFor(model.check(true));
  model.openReleasePage();
  ASSERT_EQ(opened.count(), 2);
  EXPECT_EQ(opened.at(0).at(0).toUrl(), QUrl(u"https://releases.example/all"_qs));
  EXPECT_EQ(opened.at(1).at(0).toUrl(), QUrl(u"https://dl.example/page/linux-v1.3.0"_qs));
}

TEST_F(UpdateCheckTest, FixtureModeReadsTheFeedFromTheFolderAndNeverInstallsInPlace) {
  QTemporaryDir fixtures;
  UpdateEnvironment e = environment();
  e.cannedFolder = fixtures.path();
  UpdateModel model(e);
  QCoro::waitFor(model.check(true));
  // The folder is still empty, and a missing feed file is reported like a 404 from the server.
  EXPECT_EQ(model.failureText(), updateErrorText(UpdateError::Server, 404));
  QFile feed(fixtures.filePath(u"releases.json"_qs));
  ASSERT_TRUE(feed.open(QIODevice::WriteOnly));
  feed.write(QByteArray::fromStdString(kit::testing::feedWithRelease("1.3.0", "https://dl.example")));
  // Closing writes out the buffered bytes; the next check reads the file by its path.
  feed.close();
  QCoro::waitFor(model.check(true));
  EXPECT_EQ(model.state(), State::Available);
  EXPECT_FALSE(model.canInstallInPlace());
  QSignalSpy opened(&model, &UpdateModel::openLink);
  // Where installing in place is not possible, the request to install opens a link instead.
  model.installUpdate();
  EXPECT_EQ(opened.count(), 1);
  EXPECT_EQ(feedRequests(), 0u);
}

TEST_F(UpdateCheckTest, TheScheduleChecksOnlyWhileAutomaticChecksAreOn) {
  serveFeed(200, feedOf("1.3.0"));
  UpdateEnvironment e = environment();
  e.scheduleTick = std::chrono::milliseconds(5);
  UpdateModel model(e);
  model.setAutoCheck(false);
  model.start();
  // Reaches the first due time: started at 1,000,000 ms, the schedule falls due 10,000 ms later,
  // at 1,010,000. The wait below gives the 5 ms tick room to notice.
  now_ += std::chrono::seconds(10);
  QTest::qWait(50);
  EXPECT_EQ(feedRequests(), 0u);
  model.setAutoCheck(true);  // not at once: at the next time the schedule falls due
  QTest::qWait(30);
  EXPECT_EQ(feedRequests(), 0u);
  // One interval after the due time that passed unused: 1,010,000 + 21,600,000 ms.
  now_ += std::chrono::hours(6);
  EXPECT_TRUE(QTest::qWaitFor([&] { return feedRequests() == 1; }, 5000));
  // Waited for separately, because the service counts the request before the model has handled the
  // answer.
  EXPECT_TRUE(QTest::qWaitFor([&] { return model.state() == State::Available; }, 5000));
}

}  // namespace
}  // namespace velmora::kit::update
