// The browser sign-in against the fake service on loopback, with the clock and the sleep
// between polls in the test's hands.
#include <QSemaphore>
#include <QTest>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>

#include "kit/accounts/testing/workspace_rig.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "kit/api/network_transport.hpp"
#include "kit/api/testing/printers.hpp"
#include "kit/async/cancellable_sleep.hpp"
#include "support/fake_service.hpp"

namespace velmora::kit::accounts {
namespace {

using velmora::testing::FakeService;
using velmora::testing::Reply;
using SignIn = WorkspaceModel::SignIn;

// Drives the model's sign-in through a bench that joins a rig, a fake service and a clock moved by
// the requested sleeps, so a ten-minute code expires in moments. A test sets the replies, starts
// the run, spins the event loop until the state comes to rest, then compares state, polls, opened
// pages and stored tokens. Hooks on the sleep and on the keyring write let a test act at a fixed
// point inside a run. Table cases build a fresh bench each, so no state carries over.
const char* const kCodePath = "/v1/device-auth/code";
const char* const kTokenPath = "/v1/device-auth/token";

// Keys in extra replace the base ones or join them; a null extra adds nothing. The base has
// neither interval nor expires_in, so a plain answer exercises the model's fallbacks, among them
// the 600 s lifetime.
std::string deviceAnswer(const nlohmann::json& extra) {
  nlohmann::json answer{{"device_code", "dev-1"}, {"user_code", "ABCD-EFGH"}, {"verification_uri", "https://x.test/device"}};
  for (const auto& [key, value] : extra.items()) answer[key] = value;
  return answer.dump();
}

// The device flow reports waiting as an error too: authorization_pending and slow_down arrive with
// status 400 just like a refusal, and the error code alone tells them apart.
Reply pollError(const char* error) { return Reply::json(400, nlohmann::json{{"error", error}}.dump()); }
testing::Scripted scriptedPollError(const char* error) {
  return testing::Scripted::json(400, QByteArray::fromStdString(nlohmann::json{{"error", error}}.dump()));
}

// The model on the fake, its clock moved only by the sleeps it asks for.
struct SignInBench {
  // On the fake service over loopback, or (`inProcess`) on a scripted transport where
  // hundreds of polls cost nothing.
  explicit SignInBench(bool inProcess = false) : inProcess(inProcess) {
    // In process, the rig keeps its own server address and scripted network.
    if (!inProcess) rig.host.server = QUrl(QString::fromStdString(service.url()));
    rig.markCLIChecked();
    WorkspaceModelOptions options;
    if (!inProcess) options.network = std::make_shared<api::NetworkTransport>();
    options.now = [this] { return now; };
    // The lambda is deliberately not a coroutine: its captures would live in the function object,
    // while slept keeps its arguments in its own frame across the wait.
    options.sleep = [this](std::chrono::milliseconds duration, async::CancelToken cancel) -> QCoro::Task<bool> {
      return slept(duration, std::move(cancel));
    };
    rig.make(std::move(options));
  }
  // Stands in for the real sleep: it notes the length in whole seconds, moves the clock and
  // returns at once. False means cancelled, which the sign-in takes as the end of the run.
  QCoro::Task<bool> slept(std::chrono::milliseconds duration, async::CancelToken cancel) {
    sleeps.push_back(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
    now = now.addMSecs(duration.count());
    // Called with the sleep's number, counted from 1 across all runs of the bench. It comes before
    // the token is looked at, so a cancel made in the hook already makes this same sleep return
    // false.
    if (onSleep) onSleep(static_cast<int>(sleeps.size()));
    // Read after the hook, so a hook that sets it holds the current sleep too, unless that sleep's
    // token has been cancelled.
    if (hangSleeps) {
      auto waiting = async::sleepUnlessCancelled(std::chrono::hours(1), cancel);
      co_return co_await std::move(waiting);
    }
    co_return !cancel.isCancelled();
  }
  WorkspaceModel& model() { return *rig.model; }
  // Starts a sign-in and waits until it has ended (idle or failed after waiting).
  void signInToTheEnd() {
    // Needs watchSignIn to have been called, since nothing else sets finished. The flag is not
    // reset, so this serves one run per bench. The 20 s are real time, unlike the bench's clock.
    model().startSignIn();
    ASSERT_TRUE(QTest::qWaitFor([this] { return finished; }, 20000)) << model().signIn().message.toStdString();
  }
  // Counts requests for the token alone, not the one for the code, on whichever transport the
  // bench uses.
  std::size_t polls() const {
    return inProcess ? rig.network->count("POST", QString::fromLatin1(kTokenPath)) : service.requests("POST", kTokenPath).size();
  }

  bool inProcess;
  // Declared before the rig and therefore destroyed after it.
  FakeService service;
  testing::WorkspaceRig rig;
  // A fixed UTC start keeps daylight saving out of the deadline; only the differences from it
  // matter to the tests.
  QDateTime now{QDate(2026, 3, 1), QTime(12, 0), Qt::UTC};
  std::vector<long long> sleeps;
  std::function<void(int)> onSleep;
  bool hangSleeps = false;  // later sleeps last until cancelled
  bool sawWaiting = false;
  bool finished = false;
};

// Follows the model's sign-in state: it went through `waiting` and came to rest.
void watchSignIn(SignInBench& b) {
  // The model is also the context object, so the connection ends with it.
  QObject::connect(&b.model(), &WorkspaceModel::signInChanged, &b.model(), [&b] {
    const auto kind = b.model().signIn().kind;
    if (kind == WorkspaceModel::SignInKind::Waiting) b.sawWaiting = true;
    // An idle state counts as the end only after waiting was seen; one set before the code arrives
    // would otherwise end the wait too early.
    if (kind != WorkspaceModel::SignInKind::Waiting && b.sawWaiting) b.finished = true;
    // A run can fail before it ever waits, for instance when no code is issued, so failure counts
    // by itself.
    if (kind == WorkspaceModel::SignInKind::Failed) b.finished = true;
  });
}

// The deadline is checked before a sleep and the poll follows the sleep, so the last poll can fall
// on the deadline or past it. At 9 s, 66 polls reach 594 s, still short of 600, and the 67th goes
// out at 603 s. With two slow-downs the polls fall at 5, 15 and 30 s, then every 15 s up to 600,
// which makes 41.
TEST(WorkspaceSignIn, PollsAtTheServersPaceWithinBoundsUntilTheCodeExpires) {
  const auto pending = [] { return scriptedPollError("authorization_pending"); };
  const auto slowDown = [] { return scriptedPollError("slow_down"); };
  const struct {
    const char* name;
    nlohmann::json device;
    // The last reply also answers the polls after it, so a single pending one serves all 120.
    std::vector<testing::Scripted> polls;
    std::vector<long long> firstSleeps;  // the first sleeps asked for
    // For the huge interval both caps apply: the code lives 86400 s and the wait is 300 s, which
    // gives 288 polls.
    std::size_t polled;                  // polls sent before the code expired
  } cases[] = {
      {"no interval", {}, {pending()}, {5, 5}, 120},
      {"interval 2", {{"interval", 2}}, {pending()}, {5, 5}, 120},
      {"interval 9", {{"interval", 9}}, {pending()}, {9, 9}, 67},
      {"two slow-downs", {}, {slowDown(), slowDown(), pending()}, {5, 10, 15, 15}, 41},
      {"interval 10^12, a code for 200000 s", {{"interval", 1000000000000LL}, {"expires_in", 200000}}, {pending()},
       {300, 300}, 288},
      {"expires at once", {{"expires_in", 0}}, {pending()}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SignInBench b(/*inProcess=*/true);
    // Connected before the start, so that no change of state is missed.
    watchSignIn(b);
    b.rig.network->on("POST", QString::fromLatin1(kCodePath),
                        {testing::Scripted::json(200, QByteArray::fromStdString(deviceAnswer(c.device)))});
    b.rig.network->on("POST", QString::fromLatin1(kTokenPath), c.polls);
    b.signInToTheEnd();
    EXPECT_EQ(b.model().signIn(), SignIn::failed(QStringLiteral("The sign-in code expired. Start again.")));
    EXPECT_EQ(b.polls(), c.polled);
    // The slice below would run past the end if fewer sleeps had been asked for.
    ASSERT_GE(b.sleeps.size(), c.firstSleeps.size());
    EXPECT_EQ(std::vector<long long>(b.sleeps.begin(), b.sleeps.begin() + c.firstSleeps.size()), c.firstSleeps);
    // The code was shown and its page opened before any poll.
    ASSERT_EQ(b.rig.opener.opened.size(), 1u);
    // This holds even for the code that expires at once, because the page is opened before the
    // loop first looks at the clock.
    EXPECT_EQ(b.rig.opener.opened.front(), QUrl(QStringLiteral("https://x.test/device")));
    EXPECT_FALSE(b.model().signedIn());
  }
}

// A page that may not be opened leaves the sign-in usable: the waiting state carries the code with
// no page, and polling continues. The first case offers both links and expects the complete one to
// win.
TEST(WorkspaceSignIn, OnlyHttpsOrLoopbackPagesGoToTheBrowser) {
  const struct {
    const char* name;
    nlohmann::json device;
    std::optional<QUrl> page;
  } cases[] = {
      {"the complete link first",
       {{"verification_uri_complete", "https://x.test/device?code=ABCD"}},
       QUrl(QStringLiteral("https://x.test/device?code=ABCD"))},
      {"the plain link", {}, QUrl(QStringLiteral("https://x.test/device"))},
      {"loopback http", {{"verification_uri", "http://127.0.0.1:9/device"}}, QUrl(QStringLiteral("http://127.0.0.1:9/device"))},
      {"http elsewhere", {{"verification_uri", "http://x.test/device"}}, std::nullopt},
      {"another scheme", {{"verification_uri", "javascript:alert(1)"}}, std::nullopt},
      {"a local file", {{"verification_uri", "file:///etc/passwd"}}, std::nullopt},
      {"not a link", {{"verification_uri", "http://[broken"}}, std::nullopt},
      {"empty", {{"verification_uri", ""}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SignInBench b;
    b.service.on("POST", kCodePath, Reply::json(200, deviceAnswer(c.device)));
    // A refusal at the first poll ends the run after a single round, which keeps the case short.
    b.service.on("POST", kTokenPath, pollError("access_denied"));
    std::optional<SignIn> waiting;
    // The waiting state must be copied here, as the failure soon replaces it. Opening the page
    // from this slot changes no state, so the slot does not call itself.
    QObject::connect(&b.model(), &WorkspaceModel::signInChanged, &b.model(), [&] {
      if (b.model().signIn().kind != WorkspaceModel::SignInKind::Waiting) return;
      waiting = b.model().signIn();
      b.model().openSignInPage();  // "Open Page Again" while waiting
    });
    b.model().startSignIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.model().signIn().kind == WorkspaceModel::SignInKind::Failed; }, 20000));
    ASSERT_TRUE(waiting);
    EXPECT_EQ(*waiting, SignIn::waiting(QStringLiteral("ABCD-EFGH"), c.page));  // the code shows either way
    // Twice, since the slot opens it when waiting is announced and the run opens it right after.
    const QList<QUrl> opened = c.page ? QList<QUrl>{*c.page, *c.page} : QList<QUrl>{};
    EXPECT_EQ(b.rig.opener.opened, opened);
    // Asked to open it again once the run has ended, nothing more opens.
    b.model().openSignInPage();
    EXPECT_EQ(b.polls(), 1u);  // polling goes on without a page
    EXPECT_EQ(b.model().signIn(), SignIn::failed(QStringLiteral("Sign-in was declined.")));
    // Still two, as openSignInPage acts only while the state is waiting.
    EXPECT_EQ(b.rig.opener.opened.size(), c.page ? 2 : 0);
  }
}

// A failed identity lookup does not cost the user the sign-in: the token is saved without a
// workspace, signedIn is true and both ids stay empty.
TEST(WorkspaceSignIn, TheIssuedTokenIsSavedUnderItsWorkspaceOrUnlabelled) {
  const struct {
    const char* name;
    Reply me;
    std::optional<QString> activeId;
    std::optional<QString> workspaceId;
    QString account;  // where the token was saved
  } cases[] = {
      {"identity known", Reply::json(200, testing::meBody(QStringLiteral("W"), QStringLiteral("Wide")).toStdString()),
       QStringLiteral("W"), QStringLiteral("W"), QStringLiteral("W")},
      {"identity lookup failed", Reply::json(500, R"({"error":"down"})"), std::nullopt, std::nullopt, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SignInBench b;
    watchSignIn(b);
    b.service.on("POST", kCodePath, Reply::json(200, deviceAnswer({})));
    // The pending reply comes first, so the token is taken from a later round of the loop and not
    // from its first poll.
    b.service.on("POST", kTokenPath,
                 std::vector<Reply>{pollError("authorization_pending"), Reply::json(200, R"({"access_token":"issued-1"})")});
    b.service.on("GET", "/v1/me", c.me);
    // Zeroed after the setup, so the count below covers the sign-in alone.
    b.rig.resetCounts();
    b.signInToTheEnd();
    EXPECT_EQ(b.model().signIn(), SignIn::idle());
    EXPECT_TRUE(b.model().signedIn());
    EXPECT_EQ(b.model().activeId(), c.activeId);
    EXPECT_EQ(b.model().workspaceId(), c.workspaceId);
    EXPECT_EQ(b.rig.stores.tokens.at(b.rig.account(c.account)), u"issued-1");
    // Saving, identity and snapshot are shown together, as one announcement.
    EXPECT_EQ(b.rig.announcements(), 1);
    // The lookup carries the issued token itself, which at that moment is not yet saved anywhere.
    EXPECT_EQ(b.service.requests("GET", "/v1/me").front().header("Authorization"), "Bearer issued-1");
  }
}

// The first two runs end at the poll. The third gets its token and fails at the save, so it also
// shows that a token the keyring refused leaves the model signed out.
TEST(WorkspaceSignIn, FailuresEndTheRunWithTheirMessage) {
  const struct {
    const char* name;
    Reply device;
    Reply poll;
    bool refuseKeyring;
    QString message;
  } cases[] = {
      {"expired on the server", Reply::json(200, deviceAnswer({})), pollError("expired_token"), false,
       QStringLiteral("The sign-in code expired. Start again.")},
      {"declined", Reply::json(200, deviceAnswer({})), pollError("access_denied"), false,
       QStringLiteral("Sign-in was declined.")},
      {"the keyring refuses the token", Reply::json(200, deviceAnswer({})), Reply::json(200, R"({"access_token":"t"})"),
       true, QStringLiteral("The keyring would not keep your sign-in (refused). Sign in again.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SignInBench b;
    b.service.on("POST", kCodePath, c.device);
    b.service.on("POST", kTokenPath, c.poll);
    b.service.on("GET", "/v1/me", Reply::json(200, testing::meBody(QStringLiteral("W"), QStringLiteral("Wide")).toStdString()));
    // The write is refused for W because the identity reply names W, and the token is saved under
    // that account.
    if (c.refuseKeyring) b.rig.stores.failingWrites.insert(b.rig.account(QStringLiteral("W")));
    b.rig.resetCounts();
    b.model().startSignIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.model().signIn().kind == WorkspaceModel::SignInKind::Failed; }, 20000));
    EXPECT_EQ(b.model().signIn().message, c.message);
    EXPECT_FALSE(b.model().signedIn());
    EXPECT_EQ(b.rig.announcements(), 0);
  }
}

// Without a keyring service the issued sign-in could not be kept: that is said in the app's
// words before the service is asked for a code, and nothing is opened in the browser.
TEST(WorkspaceSignIn, NoKeyringServiceIsSaidBeforeTheServiceIsAsked) {
  SignInBench b;
  b.service.on("POST", kCodePath, Reply::json(200, deviceAnswer({})));
  // Both settings are needed: the first makes the read of the unlabelled item fail, the second
  // gives the failure its kind. A read failing in another way would not stop the run at this
  // point, as the sign-in goes on to ask for a code.
  b.rig.stores.failingReads.insert(b.rig.account());
  b.rig.stores.readFailureKinds[b.rig.account()] = KeychainError::Kind::Unavailable;
  b.model().startSignIn();
  ASSERT_TRUE(QTest::qWaitFor([&] { return b.model().signIn().kind == WorkspaceModel::SignInKind::Failed; }, 20000));
  EXPECT_EQ(b.model().signIn().message,
            u"No keyring service is running, so Velmora cannot keep your sign-in. Start your desktop's keyring, then "
            u"sign in again.");
  // Not even the request for a code went out, although a reply for it was ready.
  EXPECT_TRUE(b.service.requests().empty());
  EXPECT_TRUE(b.rig.opener.opened.isEmpty());
}

// A server reached in the clear never gets a sign-in request: the token would travel readable.
TEST(WorkspaceSignIn, PlainHttpElsewhereFailsBeforeSendingAnything) {
  // The bare rig is enough, without the bench's clock, because the run ends before any poll.
  testing::WorkspaceRig rig;
  rig.markCLIChecked();
  rig.host.server = QUrl(QStringLiteral("http://velmora.example"));
  WorkspaceModel& model = rig.make();
  model.startSignIn();
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.signIn().kind == WorkspaceModel::SignInKind::Failed; }, 20000));
  EXPECT_EQ(model.signIn().message, QString::fromUtf8(api::APIClient::tokenNeedsHTTPSMessage));
  // The rig's network records what reaches it, so an empty list shows that the client refused
  // before sending.
  EXPECT_TRUE(rig.network->requests().empty());
  EXPECT_TRUE(rig.opener.opened.empty());
}

// What the user does while a sign-in is under way.
enum class Step { Cancel, StartAgain, ChangeServerUnseen, ServerChanged };

// Runs either inside the sleep hook or from the test body while a keyring write is held.
void moveOn(SignInBench& b, Step step) {
  switch (step) {
    case Step::Cancel:
      b.model().cancelSignIn();
      break;
    case Step::StartAgain:
      // The new reply has to be in place before the restart asks for a code.
      b.service.on("POST", kCodePath, Reply::json(200, deviceAnswer({{"user_code", "NEW-CODE"}})));
      // Holds the new run in its first sleep, so it stays waiting and sends no poll that could be
      // mistaken for one of the old run.
      b.hangSleeps = true;
      b.model().startSignIn();
      break;
    case Step::ChangeServerUnseen:
      // The model is not told; the run has to find out by comparing the host's address with the
      // one it started on.
      b.rig.host.server = QUrl(QStringLiteral("https://elsewhere.test"));
      break;
    case Step::ServerChanged:
      b.rig.host.server = QUrl(QStringLiteral("https://elsewhere.test"));
      // The host already has the new address, so the reload in changeServer reads the new server's
      // directory.
      b.model().changeServer();
      break;
  }
}

// The step happens in the second sleep, when one poll has been answered with pending. A cancelled
// run stops there with 1 poll. With the address changed unseen, the token is still live, so the
// second poll fetches the sign-in and adopt then turns it down, which makes 2.
TEST(WorkspaceSignIn, CancellingOrMovingOnStopsTheRunSilently) {
  const struct {
    const char* name;
    Step step;
    std::size_t polls;  // polls sent by the first run
  } cases[] = {
      {"cancelled during the sleep", Step::Cancel, 1},
      {"started again while waiting", Step::StartAgain, 1},
      {"the server address changed unnoticed", Step::ChangeServerUnseen, 2},
      {"the server address changed", Step::ServerChanged, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SignInBench b;
    b.service.on("POST", kCodePath, Reply::json(200, deviceAnswer({})));
    b.service.on("POST", kTokenPath,
                 std::vector<Reply>{pollError("authorization_pending"), Reply::json(200, R"({"access_token":"late"})")});
    b.service.on("GET", "/v1/me", Reply::json(200, testing::meBody(QStringLiteral("W"), QStringLiteral("Wide")).toStdString()));
    bool done = false;
    b.onSleep = [&](int sleep) {
      if (sleep != 2 || done) return;
      // Set before the step, which may start another run from within this hook.
      done = true;
      moveOn(b, c.step);
    };
    b.rig.resetCounts();
    b.model().startSignIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    if (c.step == Step::StartAgain) {
      // The new code replaces the old one; the old run sends nothing more.
      ASSERT_TRUE(QTest::qWaitFor([&] { return b.model().signIn().code == u"NEW-CODE"; }, 20000));
      // The new run is still held in its sleep, so it is cancelled to bring the state to idle for
      // the shared checks below.
      b.model().cancelSignIn();
    } else {
      // Waits for the polls as well as the state, so the count is compared once the run has got as
      // far as expected.
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return b.polls() >= c.polls && b.model().signIn().kind != WorkspaceModel::SignInKind::Waiting; }, 20000));
    }
    EXPECT_EQ(b.model().signIn(), SignIn::idle());
    EXPECT_EQ(b.polls(), c.polls);
    EXPECT_FALSE(b.model().signedIn());  // nothing was saved
    // Looks through every account, since the token could have been saved under W or unlabelled.
    for (const auto& [account, token] : b.rig.stores.tokens) EXPECT_NE(token, u"late") << account.toStdString();
  }
}

// The keyring takes its time over the save (an unlock prompt); the user cancels, or the server
// address changes, meanwhile. The run never signs in, and the save is taken back: a token
// saved before for the same workspace is there again, under its old name.
TEST(WorkspaceSignIn, ASaveThatLostTheRaceToACancelIsTakenBack) {
  const struct {
    const char* name;
    Step step;
    bool savedBefore;
  } cases[] = {
      {"cancelled", Step::Cancel, false},
      {"cancelled over an older sign-in", Step::Cancel, true},
      {"the server address changed unnoticed", Step::ChangeServerUnseen, false},
      {"the server address changed", Step::ServerChanged, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SignInBench b;
    // Copied now, because the step may change the host's address while the checks below still
    // concern the first server.
    const QUrl server = b.rig.host.server;
    // Reads go through the worker like the model's own jobs, so the test does not reach into the
    // directory from its own thread.
    const auto tokenOf = [&](const std::optional<QString>& id) {
      return QCoro::waitFor(b.rig.worker->withDirectory(
          server, [id](WorkspaceDirectory& d) { return tokenOrNone(*d.tokenItem(id)); }));
    };
    const auto listed = [&] {
      return QCoro::waitFor(b.rig.worker->withDirectory(server, [](WorkspaceDirectory& d) { return d.workspaces(); }));
    };
    if (c.savedBefore) b.rig.save(QStringLiteral("W"), QStringLiteral("Old name"), QStringLiteral("old"), false);
    b.service.on("POST", kCodePath, Reply::json(200, deviceAnswer({})));
    b.service.on("POST", kTokenPath, Reply::json(200, R"({"access_token":"late"})"));
    b.service.on("GET", "/v1/me", Reply::json(200, testing::meBody(QStringLiteral("W"), QStringLiteral("Wide")).toStdString()));
    // One semaphore reports that the save has reached its write, the other keeps the write waiting
    // until the test lets it go.
    QSemaphore writing;
    QSemaphore answer;
    std::atomic<bool> held = false;
    b.rig.stores.beforeWrite = [&](const QString&) {
      // The exchange lets exactly one write through to the wait. A second one would hang for good,
      // as the test releases the answer once.
      if (held.exchange(true)) return;  // only the save waits, not its undoing
      writing.release();
      answer.acquire();
    };
    b.rig.resetCounts();
    b.model().startSignIn();
    // Tries without blocking, because the sign-in needs the event loop of this thread to get as
    // far as the save.
    ASSERT_TRUE(QTest::qWaitFor([&] { return writing.tryAcquire(); }, 20000));
    // The step comes before the release, so the run is certain to be outdated when its save
    // returns.
    moveOn(b, c.step);
    answer.release();
    const std::optional<QString> before = c.savedBefore ? std::optional<QString>(QStringLiteral("old")) : std::nullopt;
    // The undo is a further job after the save, so the old token, or none, is waited for and not
    // expected at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tokenOf(QStringLiteral("W")) == before; }, 20000));
    // Lets results already queued for this thread arrive, so that a late change of state would
    // show in the checks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(b.model().signedIn());
    EXPECT_EQ(b.model().signIn(), SignIn::idle());
    EXPECT_EQ(b.model().workspaceId(), std::nullopt);
    // The unlabelled place must be empty too, not just the one for W.
    EXPECT_EQ(tokenOf(std::nullopt), std::nullopt);
    const std::vector<SavedWorkspace> expected =
        c.savedBefore ? std::vector<SavedWorkspace>{{QStringLiteral("W"), QStringLiteral("Old name")}}
                      : std::vector<SavedWorkspace>{};
    // An older entry is back under its old name, not the Wide that the identity reply gave;
    // without one, the list is empty.
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(QCoro::waitFor(b.rig.worker->withDirectory(server, [](WorkspaceDirectory& d) { return d.activeId(); })),
              std::nullopt);
    // Nothing of the run was shown (a server change shows the other server's sign-ins).
    if (c.step != Step::ServerChanged) EXPECT_EQ(b.rig.announcements(), 0);
  }
}

// A token longer than a hand-off to the program can carry is never saved.
TEST(WorkspaceSignIn, ATokenTooLongToHandOverIsRefused) {
  SignInBench b;
  watchSignIn(b);
  // One character over the limit, the shortest token that is refused.
  const std::string token(static_cast<std::size_t>(longestToken) + 1, 't');
  b.service.on("POST", kCodePath, Reply::json(200, deviceAnswer({})));
  b.service.on("POST", kTokenPath, Reply::json(200, nlohmann::json{{"access_token", token}}.dump()));
  // An identity reply is ready, yet the length is checked before adopt, so neither the lookup nor
  // the save is reached.
  b.service.on("GET", "/v1/me", Reply::json(200, testing::meBody(QStringLiteral("W"), QStringLiteral("Wide")).toStdString()));
  b.rig.resetCounts();
  b.signInToTheEnd();
  EXPECT_EQ(b.model().signIn(),
            SignIn::failed(QStringLiteral("The server issued a sign-in longer than 16 KiB, too long to hand to the velmora "
                                          "CLI, so it was not saved.")));
  EXPECT_FALSE(b.model().signedIn());
  // The whole store is checked, whatever the account.
  EXPECT_TRUE(b.rig.stores.tokens.empty());
  EXPECT_EQ(b.rig.announcements(), 0);
}

}  // namespace
}  // namespace velmora::kit::accounts
