// The workspace model's saved sign-ins and its call road, over in-memory keyring items and
// a settings file in a temporary folder.
#include "kit/accounts/workspace_model.hpp"

#include <QFile>
#include <QTest>

#include <QCoro/QCoroTask>

#include <future>
#include <utility>

#include <gtest/gtest.h>

#include "kit/accounts/testing/workspace_rig.hpp"
#include "kit/api/records/me.hpp"
#include "kit/api/transport_choice.hpp"
#include "kit/api/testing/printers.hpp"
#include "kit/async/cancellable_sleep.hpp"

namespace velmora::kit::accounts {
namespace {

using testing::meBody;
using testing::Scripted;
using testing::WorkspaceRig;

// Workspace ids, not display names: A is saved as Alpha in some tests and as Design in others.
// `rig.account(kA)` turns the id into the name of its keyring item.
const QString kA = QStringLiteral("A");
const QString kB = QStringLiteral("B");

// Waits until `open` is set, then asks who the client's token belongs to: a request still
// in flight while the test changes the model.
QCoro::Task<api::Result<api::Me>> askWhoOnceOpen(std::shared_ptr<bool> open, api::APIClient client) {
  while (!*open) co_await async::sleepUnlessCancelled(std::chrono::milliseconds(1), {});
  // `client` is taken by value, so it lives in this coroutine's frame until the answer is in. A
  // reference would dangle, because the operation that passes it returns at the first wait.
  auto asking = client.me();
  co_return co_await std::move(asking);
}

// The lambda is no coroutine itself: it hands copies of `open` and the client to one. A held
// request therefore needs nothing from the closure, which may be gone by the time the gate opens.
WorkspaceModel::Operation<api::Me> whoAmIOnceOpen(std::shared_ptr<bool> open) {
  return [open](api::APIClient client) { return askWhoOnceOpen(open, std::move(client)); };
}

// The same question without a gate, for tests in which nothing changes while the request runs.
WorkspaceModel::Operation<api::Me> whoAmI() {
  return [](api::APIClient client) { return client.me(); };
}

// The folder is the argument right after the flag. With `one` and `two` each behind a flag the
// first wins, and a flag at the very end gives no folder rather than an empty one.
TEST(WorkspaceModelFixtures, TheFolderFollowsTheFirstOption) {
  const struct {
    QStringList arguments;
    std::optional<QString> folder;
  } cases[] = {
      {{QStringLiteral("bar"), QStringLiteral("--api-fixtures"), QStringLiteral("/f")}, QStringLiteral("/f")},
      {{QStringLiteral("bar"), QStringLiteral("--api-fixtures")}, std::nullopt},
      {{QStringLiteral("bar")}, std::nullopt},
      {{QStringLiteral("--api-fixtures"), QStringLiteral("one"), QStringLiteral("--api-fixtures"), QStringLiteral("two")},
       QStringLiteral("one")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(api::cannedFolder(c.arguments), c.folder) << c.arguments.join(u' ').toStdString();
  }
}

// Workspace A is saved with a token on purpose: the empty list, the missing active id and the
// `fixture` token below show that canned mode did not pick it up.
TEST(WorkspaceModelFixtures, StartsSignedInOnTheFolderWithoutReadingTheSavedSignIns) {
  WorkspaceRig rig;
  rig.save(kA, QStringLiteral("Alpha"), QStringLiteral("ta"), true);
  // The canned answer is found by a file name made of the method and the path: `GET /v1/me`
  // becomes `GET_v1_me.json`.
  QFile me(rig.folder.filePath(QStringLiteral("GET_v1_me.json")));
  ASSERT_TRUE(me.open(QIODevice::WriteOnly));
  me.write(meBody(QStringLiteral("fx"), QStringLiteral("Fixture Co")));
  // Closing flushes QFile's buffer. Without it the client could read an empty or cut-off answer.
  me.close();
  WorkspaceModelOptions options;
  options.cannedFolder = rig.folder.path();
  WorkspaceModel& model = rig.make(options);
  // Lets anything the constructor queued run first, so that the zero announcements below are not
  // merely counted too early.
  QCoreApplication::processEvents();

  EXPECT_TRUE(model.signedIn());
  EXPECT_EQ(model.token(), u"fixture");
  EXPECT_TRUE(model.workspaces().empty());
  EXPECT_EQ(model.activeId(), std::nullopt);
  EXPECT_EQ(rig.announcements(), 0);
  EXPECT_EQ(QCoro::waitFor(model.defaultToken()), u"fixture");
  // Two layers have to be filled before `**taken` may be used. The `client` reference points into
  // `taken`, which must therefore stay alive until the last request through it.
  const auto taken = QCoro::waitFor(model.defaultClient());
  ASSERT_TRUE(taken && *taken);
  const api::APIClient& client = **taken;
  EXPECT_TRUE(client.hasToken());
  EXPECT_TRUE(model.token().has_value());
  const api::Result<api::Me> answered = QCoro::waitFor(client.me());
  ASSERT_TRUE(answered) << answered.error();
  EXPECT_EQ(answered->workspace.name, u"Fixture Co");
  EXPECT_TRUE(rig.network->requests().empty());  // nothing left the machine

  // Nothing is adopted from the program: the import says it has no sign-in here.
  QCoro::waitFor(model.importCLISignInTask());
  EXPECT_EQ(model.signIn(), WorkspaceModel::SignIn::failed(QStringLiteral(
                                "The CLI has no sign-in saved for https://api.test. Run `velmora login`, or sign in here.")));

  // The browser sign-in asks the canned answers, which have no device code.
  model.cancelSignIn();
  // The import above already ended in Failed, the very kind the wait below looks for, hence the
  // cancel before this start.
  model.startSignIn();
  // The start gives the test no task to wait on, so the state is polled while the event loop runs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.signIn().kind == WorkspaceModel::SignInKind::Failed; }));
  EXPECT_TRUE(rig.network->requests().empty());
  EXPECT_TRUE(rig.opener.opened.isEmpty());
}

// An active workspace counts only together with its token. In the third row A is listed as active
// but its item is gone, so the model falls back to the unlabelled `tu` and shows neither an active
// id nor a name.
TEST(WorkspaceModelState, TheStartShowsTheDirectory) {
  const struct {
    const char* name;
    bool savedA;
    bool activeA;
    bool tokenA;
    std::optional<QString> unlabelled;
    std::optional<QString> activeId;
    std::optional<QString> token;
    std::optional<QString> activeName;
  } cases[] = {
      {"nothing saved", false, false, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"labelled", true, true, true, std::nullopt, kA, QStringLiteral("ta"), QStringLiteral("Alpha")},
      {"active without its token", true, true, false, QStringLiteral("tu"), std::nullopt, QStringLiteral("tu"),
       std::nullopt},
      {"unlabelled only", false, false, false, QStringLiteral("tu"), std::nullopt, QStringLiteral("tu"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkspaceRig rig;
    // Marks the take-over of the program's sign-in as settled for this server, so that the start
    // shows the saved directory and nothing else.
    rig.markCLIChecked();
    if (c.savedA) rig.save(kA, QStringLiteral("Alpha"), QStringLiteral("ta"), c.activeA);
    // Erases the keyring item behind the directory's back: the list still names A as active. In
    // the rows that never saved A this does nothing.
    if (!c.tokenA) rig.stores.tokens.erase(rig.account(kA));
    if (c.unlabelled) rig.stores.tokens[rig.account()] = *c.unlabelled;
    WorkspaceModel& model = rig.make();
    // No wait comes before these checks, so `make` has to return a model whose first load is
    // finished.
    EXPECT_TRUE(model.loaded());
    EXPECT_EQ(model.activeId(), c.activeId);
    EXPECT_EQ(model.token(), c.token);
    EXPECT_EQ(model.signedIn(), c.token.has_value());
    EXPECT_EQ(model.activeName(), c.activeName);
    EXPECT_GE(rig.announcements(), 1);
  }
}

// A saved sign-in the keyring will not give (locked, no keyring service, a failure) is not
// "signed out": the model says which, in its own words (and in a few for the footer), and a
// reload once the keyring gives it again signs in. A missing item is simply no sign-in.
TEST(WorkspaceModelState, ASignInTheKeyringWillNotGiveIsSaid) {
  using Kind = KeychainError::Kind;
  // The two unlabelled rows differ on purpose. A locked keyring is reported even when the list has
  // no entry, while a missing keyring service is reported only if the list shows that a sign-in
  // was saved.
  const struct {
    const char* name;
    bool unlabelled;  // the saved sign-in is the server's unlabelled one
    std::optional<Kind> failure;
    QString problem;
  } cases[] = {
      {"missing", false, std::nullopt, QString()},
      {"locked", false, Kind::Locked,
       QStringLiteral("Your keyring is locked, so Velmora could not read your saved sign-in. Unlock it, then try again.")},
      {"locked, unlabelled", true, Kind::Locked,
       QStringLiteral("Your keyring is locked, so Velmora could not read your saved sign-in. Unlock it, then try again.")},
      {"no keyring service", false, Kind::Unavailable,
       QStringLiteral("No keyring service is running, so Velmora could not read your saved sign-in. Start your "
                      "desktop's keyring, then try again.")},
      {"the keyring failed", false, Kind::Failed,
       QStringLiteral("The keyring could not give Velmora your saved sign-in. Try again.")},
      // Nothing on record of a sign-in (a new home): a keyring out of reach has nothing to give.
      {"no keyring service, nothing on record", true, Kind::Unavailable, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkspaceRig rig;
    rig.markCLIChecked();
    const QString item = c.unlabelled ? rig.account() : rig.account(kA);
    if (c.unlabelled) {
      rig.saveUnlabelled(QStringLiteral("tu"));
    } else {
      rig.save(kA, QStringLiteral("Alpha"), QStringLiteral("ta"), true);
    }
    if (!c.failure) rig.stores.tokens.erase(item);
    if (c.failure) {
      // The token stays in the store and only its reading fails, with the kind given on the next
      // line. Clearing `failingReads` later is therefore enough to make the same sign-in readable
      // again.
      rig.stores.failingReads.insert(item);
      rig.stores.readFailureKinds[item] = *c.failure;
    }
    WorkspaceModel& model = rig.make();
    EXPECT_FALSE(model.signedIn());
    EXPECT_EQ(model.keyringProblem(), c.problem);
    // The footer's short line and the long text must appear and vanish together, or the window
    // would show half of the problem.
    EXPECT_EQ(model.keyringProblemLine().isEmpty(), c.problem.isEmpty());
    // The missing row ends here: its token was erased, so no reload could sign it in.
    if (!c.failure) continue;
    // Unlocked, or the service started: the next reload finds the sign-in.
    rig.stores.failingReads.clear();
    // The model does not notice by itself that the keyring answers again; it takes a reload. The
    // row that reported no problem has to recover in the same way.
    QCoro::waitFor(model.reloadTask());
    EXPECT_TRUE(model.signedIn());
    EXPECT_EQ(model.keyringProblem(), QString());
    // An unlabelled sign-in counts as signed in but has no workspace id until the service has been
    // asked who it belongs to.
    EXPECT_EQ(model.activeId(), c.unlabelled ? std::nullopt : std::optional<QString>(kA));
  }
}

// Alpha (active, default) and Beta saved; the migration settled.
struct TwoWorkspaces {
  // Call this once per instance and fill `options` beforehand, because they are moved into the
  // model. The sign-ins are saved before the model is made, since its first load reads them.
  WorkspaceModel& make() {
    rig.markCLIChecked();
    rig.save(kA, QStringLiteral("Alpha"), QStringLiteral("ta"), true);
    rig.save(kB, QStringLiteral("Beta"), QStringLiteral("tb"), false);
    // The `false` records A as a default that the user did not choose. The test of the default
    // relies on this when it checks `defaultWasChosen`.
    rig.setDefault(kA, false);
    WorkspaceModel& model = rig.make(std::move(options));
    // Drops what the first load announced, so that a test counts just its own steps.
    rig.resetCounts();
    return model;
  }
  // Asks the service who the active sign-in is, answering for `id`.
  void loadIdentity(const QString& id, const QString& name) {
    // Needs a model made beforehand, through `make()` or `rig.make()`. The answer is scripted
    // before the refresh, which asks for it at once.
    rig.network->on("GET", QStringLiteral("/v1/me"), {Scripted::json(200, meBody(id, name))});
    QCoro::waitFor(rig.model->refreshIdentityTask());
  }

  WorkspaceRig rig;
  WorkspaceModelOptions options;
};

// Holds every request until `open` is set, then hands it on.
class GatedWorkspaceTransport final : public api::HTTPTransport {
 public:
  explicit GatedWorkspaceTransport(std::shared_ptr<api::HTTPTransport> inner) : inner_(std::move(inner)) {}
  // The gate and the inner transport are copied into the coroutine's frame before the first wait,
  // so a held request no longer touches this object. The wait itself does not look at `cancel`:
  // the token is handed on with the request, after the gate has opened.
  QCoro::Task<api::TransportResult> send(api::HTTPRequest request, async::CancelToken cancel) override {
    const auto open = open_;
    const auto inner = inner_;
    while (!*open) co_await async::sleepUnlessCancelled(std::chrono::milliseconds(1), {});
    auto sending = inner->send(std::move(request), std::move(cancel));
    co_return co_await std::move(sending);
  }
  // Opens the gate for good; there is no way to close it again. Held requests notice at their next
  // wake-up, about a millisecond later.
  void release() { *open_ = true; }

 private:
  std::shared_ptr<api::HTTPTransport> inner_;
  // Shared with each held request, which keeps the flag alive even if the transport goes first.
  std::shared_ptr<bool> open_ = std::make_shared<bool>(false);
};

// Without a real switch nothing may change: choosing A again, or C, which has no token, gives no
// announcement and keeps the loaded identity. Going to B drops it, because it described A.
TEST(WorkspaceModelSignIns, SwitchingNeedsAnotherWorkspaceWithAToken) {
  const struct {
    const char* name;
    QString target;
    int announcements;
    std::optional<QString> activeId;
    bool identityKept;
  } cases[] = {
      {"the active one", kA, 0, kA, true},
      {"no token saved", QStringLiteral("C"), 0, kA, true},
      {"another with a token", kB, 1, kB, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TwoWorkspaces cell;
    WorkspaceModel& model = cell.make();
    // An identity has to be loaded first, otherwise `identityKept` could not tell a cleared one
    // from one that was never there.
    cell.loadIdentity(kA, QStringLiteral("Alpha"));
    ASSERT_TRUE(model.me());
    cell.rig.resetCounts();
    QCoro::waitFor(model.switchToTask(c.target));
    EXPECT_EQ(cell.rig.announcements(), c.announcements);
    EXPECT_EQ(model.activeId(), c.activeId);
    EXPECT_EQ(model.me().has_value(), c.identityKept);
    // The workspace id follows the identity and not the active id: right after the switch
    // `activeId` is B while `workspaceId` is still empty.
    EXPECT_EQ(model.workspaceId().has_value(), c.identityKept);
  }
}

// The guard can veto a switch but is asked only if there is one to make. In the last row it would
// refuse, yet it is asked zero times because A is active already.
TEST(WorkspaceModelSignIns, TheSwitchGuardIsAskedBeforeTheSwitch) {
  const struct {
    const char* name;
    QString target;
    bool agreed;
    int asked;
    QString activeId;
  } cases[] = {
      {"agreed", kB, true, 1, kB},
      {"kept", kB, false, 1, kA},
      {"the active one: nothing to ask", kA, false, 0, kA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TwoWorkspaces cell;
    WorkspaceModel& model = cell.make();
    int asked = 0;
    model.setSwitchGuard([&asked, agreed = c.agreed]() -> QCoro::Task<bool> {
      ++asked;
      co_return agreed;
    });
    QCoro::waitFor(model.switchToTask(c.target));
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(model.activeId(), c.activeId);
    // The saved directory is checked besides the model: a refused switch must not come back as the
    // active workspace at the next start.
    EXPECT_EQ(cell.rig.directory().activeId, c.activeId);
  }
}

// A refusal still gives one announcement, so an announcement does not prove that the default
// changed. Clearing the default needs the user's consent too, but leaves it marked as not chosen.
TEST(WorkspaceModelSignIns, TheDefaultChangesOnlyAfterTheUserAgreed) {
  const struct {
    const char* name;
    std::optional<QString> id;
    std::optional<bool> answer;  // none: never asked
    int announcements;
    std::optional<QString> defaultId;
    bool chosen;
  } cases[] = {
      {"the current default", kA, std::nullopt, 0, kA, false},
      {"not saved", QStringLiteral("C"), std::nullopt, 0, kA, false},
      {"agreed", kB, true, 1, kB, true},
      {"refused", kB, false, 1, kA, false},
      {"cleared", std::nullopt, true, 1, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TwoWorkspaces cell;
    WorkspaceModel& model = cell.make();
    // An answer is queued just for the rows that expect a question; the size of `asked` below
    // catches a question put without need.
    if (c.answer) cell.rig.host.answers.push_back(*c.answer);
    QCoro::waitFor(model.setDefaultTask(c.id));
    QCoreApplication::processEvents();
    EXPECT_EQ(cell.rig.host.asked.size(), c.answer ? 1u : 0u);
    EXPECT_EQ(cell.rig.announcements(), c.announcements);
    EXPECT_EQ(model.defaultId(), c.defaultId);
    // The chosen mark is kept in the directory, so it is read through the worker. Its jobs run in
    // order, which puts this read behind the writes queued before it.
    const bool chosen = QCoro::waitFor(cell.rig.worker->withDirectory(
        cell.rig.host.server, [](WorkspaceDirectory& d) { return d.defaultWasChosen(); }));
    EXPECT_EQ(chosen, c.chosen);
    // The program hears of a change it was agreed to, and of nothing else.
    const bool changed = c.answer.value_or(false);
    // Stops the test before `front()` could be called on an empty list.
    ASSERT_EQ(cell.rig.host.recorded.size(), changed ? 1u : 0u);
    if (changed) {
      // A cleared default is passed on as well: in that row both sides are an empty optional.
      EXPECT_EQ(cell.rig.host.recorded.front(), c.id);
    }
  }
}

// Signing out removes the active workspace, here A, and B with its saved token takes over. The
// identity survives only when another workspace than the active one is removed.
TEST(WorkspaceModelSignIns, RemovingAndSigningOut) {
  const struct {
    const char* name;
    bool signOut;     // else remove(id)
    QString id;       // for remove
    bool failDelete;  // the keyring keeps the item
    std::optional<QString> activeId;
    bool identityKept;
    std::vector<QString> left;
  } cases[] = {
      {"remove another", false, kB, false, kA, true, {kA}},
      {"remove the active one", false, kA, false, kB, false, {kB}},
      {"sign out", true, {}, false, kB, false, {kB}},
      {"sign out, the keyring keeps it", true, {}, true, kB, false, {kB}},
      {"remove another, the keyring keeps it", false, kB, true, kA, true, {kA}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TwoWorkspaces cell;
    WorkspaceModel& model = cell.make();
    cell.loadIdentity(kA, QStringLiteral("Alpha"));
    cell.rig.resetCounts();
    const QString removed = c.signOut ? kA : c.id;
    // The delete will fail for this item alone, so the token stays in the store while the
    // workspace still has to leave the list.
    if (c.failDelete) cell.rig.stores.failingRemoves.insert(cell.rig.account(removed));
    QSignalSpy notices(&model, &WorkspaceModel::noticeChanged);
    QCoro::waitFor(c.signOut ? model.signOutTask() : model.removeTask(c.id));
    EXPECT_EQ(cell.rig.announcements(), 1);
    EXPECT_EQ(model.activeId(), c.activeId);
    EXPECT_EQ(model.me().has_value(), c.identityKept);
    std::vector<QString> left;
    for (const SavedWorkspace& w : model.workspaces()) left.push_back(w.id);
    EXPECT_EQ(left, c.left);
    // A failed delete is said, once; the sign-in is gone from the list all the same.
    EXPECT_EQ(notices.count(), c.failDelete ? 1 : 0);
    EXPECT_EQ(model.notice(), c.failDelete ? QStringLiteral("Signed out, but the keyring kept the saved sign-in "
                                                            "(refused). Delete it there.")
                                            : QString());
    // This is the reason for the notice: after a failed delete the token is still in the keyring
    // although the model no longer lists it.
    EXPECT_EQ(cell.rig.stores.tokens.contains(cell.rig.account(removed)), c.failDelete);
  }
}

TEST(WorkspaceModelSignIns, ActiveNameFollowsTheServiceThenTheList) {
  TwoWorkspaces two;
  WorkspaceRig& rig = two.rig;
  WorkspaceModel& model = two.make();
  EXPECT_EQ(model.activeName(), u"Alpha");
  two.loadIdentity(kA, QStringLiteral("Alpha Renamed"));
  EXPECT_EQ(model.activeName(), u"Alpha Renamed");
  EXPECT_EQ(model.workspaceId(), kA);
  // The saved entry takes the reported name, without an app-wide announcement.
  EXPECT_EQ(model.workspaces().front().name, u"Alpha Renamed");
  // The directory is read as well as the model, so the new name is known to be saved and not
  // merely shown.
  EXPECT_EQ(rig.directory().workspaces.front().name, u"Alpha Renamed");
  EXPECT_EQ(rig.announcements(), 0);
}

// With no token there is nobody to ask about, so the refresh has to finish without a request
// instead of sending one that would be refused.
TEST(WorkspaceModelSignIns, LoadMeSignedOutAsksNothingAndClearsTheIdentity) {
  WorkspaceRig rig;
  rig.markCLIChecked();
  WorkspaceModel& model = rig.make();
  QCoro::waitFor(model.refreshIdentityTask());
  EXPECT_EQ(model.me(), std::nullopt);
  EXPECT_TRUE(rig.network->requests().empty());
}

// `two` lends its rig and `loadIdentity`, but its `make()` is not called, so Alpha and Beta are
// not saved. The identity turns the nameless sign-in into W: `tu` moves to W's keyring item, the
// unlabelled item goes, and W becomes active. Unlike a mere rename, this is announced.
TEST(WorkspaceModelSignIns, LoadMeLabelsTheUnlabelledSignIn) {
  TwoWorkspaces two;
  WorkspaceRig& rig = two.rig;
  rig.markCLIChecked();
  rig.saveUnlabelled(QStringLiteral("tu"));
  WorkspaceModel& model = rig.make();
  rig.resetCounts();
  two.loadIdentity(QStringLiteral("W"), QStringLiteral("Wide"));
  EXPECT_EQ(model.activeId(), u"W");
  EXPECT_EQ(model.workspaces(), (std::vector<SavedWorkspace>{{QStringLiteral("W"), QStringLiteral("Wide")}}));
  EXPECT_EQ(rig.stores.tokens.at(rig.account(QStringLiteral("W"))), u"tu");
  EXPECT_FALSE(rig.stores.tokens.contains(rig.account()));
  EXPECT_EQ(rig.announcements(), 1);
}

TEST(WorkspaceModelSignIns, AnIdentityForAWorkspaceTheUserLeftIsDropped) {
  TwoWorkspaces two;
  // The gate wraps the rig's own transport, so scripted answers still apply once it is open. It
  // must be in the options before the model is made.
  auto gate = std::make_shared<GatedWorkspaceTransport>(two.rig.network);
  two.options.network = gate;
  WorkspaceModel& model = two.make();
  two.rig.network->on("GET", QStringLiteral("/v1/me"), {Scripted::json(200, meBody(kA, QStringLiteral("Alpha")))});
  // A QCoro task starts running at once, so this request is already on its way for A and held at
  // the gate when the switch follows. Its late answer must not be taken for B's identity.
  auto refreshing = model.refreshIdentityTask();
  QCoro::waitFor(model.switchToTask(kB));
  gate->release();
  QCoro::waitFor(std::move(refreshing));
  EXPECT_EQ(model.activeId(), kB);
  EXPECT_EQ(model.me(), std::nullopt);
  EXPECT_EQ(model.workspaceId(), std::nullopt);
  // With A's answer dropped and none fetched for B, the name comes from the saved list.
  EXPECT_EQ(model.activeName(), u"Beta");
}

// The road's refusals: which saved sign-in is forgotten, what the user is told, and what
// every caller still receives.
TEST(WorkspaceModelCallRoad, ARefusalForgetsOnlyTheSignInThatWasRefused) {
  const QByteArray refusal = R"({"error":"token revoked"})";
  // Built from the same body as the scripted reply, so the comparison below covers the whole error
  // and not just its status.
  const api::APIError refused = api::APIError::from(401, refusal);
  enum class Meanwhile { Nothing, SwitchToB, SavedAgain, SwitchToBFromUnlabelled };
  // What counts is the token the call was sent with, not what is active when the refusal arrives.
  // In the row signed in again, `ta` is refused while A already holds `ta-new`, so nothing is
  // forgotten and no problem shown. In the switched rows B's freshly loaded identity has to
  // survive the refusal of the old sign-in.
  const struct {
    const char* name;
    bool unlabelled;       // the call runs on the unlabelled sign-in
    bool listed;           // A is in the saved list
    Meanwhile meanwhile;   // what the user does while the request runs
    std::optional<QString> problem;
    bool aForgotten;
    bool unlabelledForgotten;
    std::optional<QString> activeAfter;
    bool identityKept;
  } cases[] = {
      {"the active workspace", false, true, Meanwhile::Nothing,
       QStringLiteral("Velmora refused the saved sign-in for Design. Sign in again."), true, false, kB, false},
      {"the unlabelled sign-in", true, false, Meanwhile::Nothing,
       QStringLiteral("Velmora refused the saved sign-in. Sign in again."), false, true, kB, false},
      {"a workspace missing from the list", false, false, Meanwhile::Nothing,
       QStringLiteral("Velmora refused the saved sign-in. Sign in again."), true, false, kB, false},
      {"switched away meanwhile", false, true, Meanwhile::SwitchToB,
       QStringLiteral("Velmora refused the saved sign-in for Design. Sign in again."), true, false, kB, true},
      {"signed in again meanwhile", false, true, Meanwhile::SavedAgain, std::nullopt, false, false, kA, false},
      {"switched away from the unlabelled sign-in", true, false, Meanwhile::SwitchToBFromUnlabelled,
       QStringLiteral("Velmora refused the saved sign-in. Sign in again."), false, true, kB, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkspaceRig rig;
    rig.markCLIChecked();
    rig.save(kB, QStringLiteral("Beta"), QStringLiteral("tb"), false);
    if (c.unlabelled) {
      rig.saveUnlabelled(QStringLiteral("ta"));
    } else {
      rig.save(kA, QStringLiteral("Design"), QStringLiteral("ta"), true);
      if (!c.listed) {
        // Takes A off the list but leaves its token and active mark, so the model still signs in
        // with `ta`. Lacking a name for A, the message drops the words "for Design".
        QCoro::waitFor(rig.worker->withDirectory(rig.host.server, [](WorkspaceDirectory& d) {
          d.setWorkspaces({{QStringLiteral("B"), QStringLiteral("Beta")}});
        }));
      }
    }
    WorkspaceModel& model = rig.make();
    ASSERT_EQ(model.token(), u"ta");
    rig.network->on("GET", QStringLiteral("/v1/me"), {Scripted::json(401, refusal)});
    rig.resetCounts();

    auto open = std::make_shared<bool>(false);
    // The call gets its client now, while `ta` is the token, and waits. The user's steps below
    // must come after this line, or the refusal would hit a different sign-in.
    auto calling = model.call<api::Me>(whoAmIOnceOpen(open));
    switch (c.meanwhile) {
      case Meanwhile::Nothing:
        break;
      case Meanwhile::SwitchToB:
      case Meanwhile::SwitchToBFromUnlabelled:
        QCoro::waitFor(model.switchToTask(kB));
        // The refresh needs a good answer for B, while the held call still needs its refusal. The
        // reply is therefore swapped for this one request and set back afterwards.
        rig.network->on("GET", QStringLiteral("/v1/me"), {Scripted::json(200, meBody(kB, QStringLiteral("Beta")))});
        QCoro::waitFor(model.refreshIdentityTask());
        rig.network->on("GET", QStringLiteral("/v1/me"), {Scripted::json(401, refusal)});
        break;
      case Meanwhile::SavedAgain:
        // Writes the new token to the store without the model's knowledge; the reload is what
        // makes the model take it up.
        rig.save(kA, QStringLiteral("Design"), QStringLiteral("ta-new"), true);
        QCoro::waitFor(model.reloadTask());
        break;
    }
    // Resets again because the steps above may announce too, as a switch does. From here on the
    // count belongs to the refusal.
    rig.resetCounts();
    *open = true;
    const api::Result<api::Me> result = QCoro::waitFor(std::move(calling));
    QCoreApplication::processEvents();

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), api::Failure(refused));  // the caller always sees the service's refusal
    EXPECT_EQ(model.authProblem(), c.problem);
    EXPECT_EQ(rig.announcements(), c.problem ? 1 : 0);
    // In the unlabelled rows A was never saved, so its item has to be absent whatever `aForgotten`
    // says.
    EXPECT_EQ(rig.stores.tokens.contains(rig.account(kA)), !c.unlabelled && !c.aForgotten);
    EXPECT_EQ(rig.stores.tokens.contains(rig.account()), c.unlabelled && !c.unlabelledForgotten);
    EXPECT_EQ(rig.stores.tokens.at(rig.account(kB)), u"tb");  // another workspace is never touched
    EXPECT_EQ(model.activeId(), c.activeAfter);
    EXPECT_EQ(model.me().has_value(), c.identityKept);
  }
}

// Both calls leave with `ta` before either is refused. The first refusal forgets the sign-in; the
// second finds it gone and must add no second problem or announcement, though its caller still
// gets the error.
TEST(WorkspaceModelCallRoad, TwoRefusalsOfOneSignInForgetItOnce) {
  WorkspaceRig rig;
  rig.markCLIChecked();
  rig.save(kA, QStringLiteral("Design"), QStringLiteral("ta"), true);
  WorkspaceModel& model = rig.make();
  rig.network->on("GET", QStringLiteral("/v1/me"), {Scripted::json(401, R"({"error":"no"})")});
  rig.resetCounts();
  auto open = std::make_shared<bool>(false);
  auto first = model.call<api::Me>(whoAmIOnceOpen(open));
  auto second = model.call<api::Me>(whoAmIOnceOpen(open));
  QSignalSpy problems(&model, &WorkspaceModel::authProblemChanged);
  *open = true;
  EXPECT_FALSE(QCoro::waitFor(std::move(first)));
  EXPECT_FALSE(QCoro::waitFor(std::move(second)));
  QCoreApplication::processEvents();
  EXPECT_EQ(problems.count(), 1);
  EXPECT_EQ(rig.announcements(), 1);
  // No other workspace is saved here, so nothing can take over as it does with B in the test
  // above.
  EXPECT_FALSE(model.signedIn());
}

// A 401 is the one status that costs a sign-in. These replies, a lost connection and a cut-off
// body reach the caller as failures while the token stays saved.
TEST(WorkspaceModelCallRoad, OtherFailuresPassUnchangedAndChangeNothing) {
  const struct {
    const char* name;
    Scripted reply;
    bool signedOut;
  } cases[] = {
      {"signed out", Scripted::json(200, "{}"), true},
      {"403", Scripted::json(403, R"({"error":"no"})"), false},
      {"404", Scripted::json(404, R"({"error":"no"})"), false},
      {"409", Scripted::json(409, R"({"error":"no"})"), false},
      {"500", Scripted::json(500, R"({"error":"no"})"), false},
      {"unreachable", Scripted::noConnection(), false},
      {"undecodable", Scripted::json(200, "[1,2"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkspaceRig rig;
    rig.markCLIChecked();
    if (!c.signedOut) rig.save(kA, QStringLiteral("Design"), QStringLiteral("ta"), true);
    WorkspaceModel& model = rig.make();
    rig.network->on("GET", QStringLiteral("/v1/me"), {c.reply});
    rig.resetCounts();
    const api::Result<api::Me> result = QCoro::waitFor(model.call<api::Me>(whoAmI()));
    QCoreApplication::processEvents();
    ASSERT_FALSE(result);
    if (c.signedOut) {
      // The model makes this error itself, without a request: the scripted 200 is not used. It is
      // of the unauthorized kind too, yet must not count as a refusal, so `authProblem` stays
      // empty.
      EXPECT_EQ(result.error(), api::Failure(api::APIError::unauthorized(QStringLiteral("Sign in to Velmora first."))));
      EXPECT_TRUE(rig.network->requests().empty());
    }
    EXPECT_EQ(model.authProblem(), std::nullopt);
    EXPECT_EQ(rig.announcements(), 0);
    EXPECT_EQ(model.signedIn(), !c.signedOut);
    if (!c.signedOut) {
      EXPECT_EQ(rig.stores.tokens.at(rig.account(kA)), u"ta");
    }
  }
}

TEST(WorkspaceModelCallRoad, EveryCallBuildsItsClientFromTheStateOfThatMoment) {
  WorkspaceRig rig;
  rig.markCLIChecked();
  rig.save(kA, QStringLiteral("Alpha"), QStringLiteral("ta"), true);
  rig.save(kB, QStringLiteral("Beta"), QStringLiteral("tb"), false);
  WorkspaceModel& model = rig.make();
  // The answer names A for both calls, which does no harm: the results are dropped and just the
  // headers sent are compared.
  rig.network->on("GET", QStringLiteral("/v1/me"), {Scripted::json(200, meBody(kA, QStringLiteral("Alpha")))});
  (void)QCoro::waitFor(model.call<api::Me>(whoAmI()));
  QCoro::waitFor(model.switchToTask(kB));
  (void)QCoro::waitFor(model.call<api::Me>(whoAmI()));
  const auto& sent = rig.network->requests();
  // Must stop the test on a wrong count, since both entries are indexed below.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].header("Authorization"), "Bearer ta");
  EXPECT_EQ(sent[1].header("Authorization"), "Bearer tb");
}

// A token may be used only while the host's address is the one it was loaded for. After a change
// the model acts as signed out until its reload is done. If the address returns to the first one
// before any reload, `ta` is good again.
TEST(WorkspaceModelCallRoad, ATokenGoesOnlyToTheServerItWasSavedFor) {
  const QUrl first(QStringLiteral("https://api.test/"));
  const QUrl second(QStringLiteral("https://other.test/"));
  enum class Moment { AddressChanged, ReloadRunning, ReloadDone, AddressChangedBack };
  const struct {
    const char* name;
    Moment moment;
    std::optional<QString> sent;  // the Authorization header; none: nothing left the machine
    QString host;
  } cases[] = {
      {"address changed, the model not told yet", Moment::AddressChanged, std::nullopt, {}},
      {"the model's reload still running", Moment::ReloadRunning, std::nullopt, {}},
      {"the reload done", Moment::ReloadDone, QStringLiteral("Bearer tb"), QStringLiteral("other.test")},
      {"address changed back before any reload", Moment::AddressChangedBack, QStringLiteral("Bearer ta"),
       QStringLiteral("api.test")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkspaceRig rig;
    // The rig saves under the address set at that moment, so each server gets its own sign-in and
    // its own settled check. The first address is set last because the model has to start on it.
    rig.host.server = second;
    rig.markCLIChecked();
    rig.save(kB, QStringLiteral("Beta"), QStringLiteral("tb"), true);
    rig.host.server = first;
    rig.markCLIChecked();
    rig.save(kA, QStringLiteral("Alpha"), QStringLiteral("ta"), true);
    WorkspaceModel& model = rig.make();
    rig.network->on("GET", QStringLiteral("/v1/me"), {Scripted::json(200, meBody(kA, QStringLiteral("Alpha")))});
    ASSERT_EQ(model.token(), u"ta");
    // Worked out while the address is still the first one; later the same call would name an item
    // of the second server.
    const QString accountA = rig.account(kA);

    // The keyring worker runs its jobs in order: a reload waits behind a held job.
    struct Held {
      std::promise<void> promise;
      bool released = false;
      void release() {
        // A promise can be fulfilled once, and a second `set_value` throws. The exchange lets the
        // explicit release and the destructor both run.
        if (!std::exchange(released, true)) promise.set_value();
      }
      // A failed ASSERT returns from the test early. Releasing here keeps the worker from waiting
      // forever on the held job.
      ~Held() { release(); }
    } held;
    // A shared future can be copied, so the job carries its own copy instead of a reference to a
    // local.
    std::shared_future<void> gate = held.promise.get_future().share();
    std::optional<QCoro::Task<>> holding;
    std::optional<QCoro::Task<>> changing;
    // Changes just what the host reports. The model is not told, which is the whole of the first
    // row.
    rig.host.server = second;
    if (c.moment == Moment::ReloadRunning) {
      // Has to be queued before the server change: the reload then stands behind it, and the
      // checks below run while it is unfinished.
      holding.emplace(rig.worker->withDirectory(second, [gate](WorkspaceDirectory&) { gate.wait(); }));
      changing.emplace(model.changeServerTask());
    }
    if (c.moment == Moment::ReloadDone) QCoro::waitFor(model.changeServerTask());
    if (c.moment == Moment::AddressChangedBack) rig.host.server = first;

    // What the brain page forwards and the catalogue's client carry, and the call road.
    EXPECT_EQ(model.token().has_value(), c.sent.has_value());
    // The ready-made client has to follow the same rule as `token()` and the call road, or the
    // token could still reach the wrong server that way.
    EXPECT_EQ(model.directClient().hasToken(), c.sent.has_value());
    const api::Result<api::Me> result = QCoro::waitFor(model.call<api::Me>(whoAmI()));
    const auto& sent = rig.network->requests();
    if (!c.sent) {
      EXPECT_TRUE(sent.empty());
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), api::Failure(api::APIError::unauthorized(QStringLiteral("Sign in to Velmora first."))));
    } else {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].header("Authorization"), c.sent->toUtf8());
      EXPECT_EQ(sent[0].url.host(), c.host);
    }
    // Must come before the waits below; with the job still held, neither task could finish.
    held.release();
    if (holding) QCoro::waitFor(std::move(*holding));
    if (changing) QCoro::waitFor(std::move(*changing));
    QCoreApplication::processEvents();
    // Nothing was refused, so no sign-in is forgotten.
    EXPECT_EQ(model.authProblem(), std::nullopt);
    // The sign-in for the first server stays saved through each of these moments, so going back to
    // that address needs no new sign-in.
    EXPECT_EQ(rig.stores.tokens.at(accountA), u"ta");
  }
}

}  // namespace
}  // namespace velmora::kit::accounts
