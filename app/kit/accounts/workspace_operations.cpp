// The workspace model's changes to the saved sign-ins: each is one job on the keyring
// worker that ends by reading the directory back, applied here in one step.
#include <algorithm>

#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/workspace_host.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "kit/api/records/me.hpp"

namespace velmora::kit::accounts {

// Operations that touch the model after a wait take an alive mark first and test it on waking,
// because the model may be destroyed while the keyring job runs. The job itself works on the
// directory alone and hands its result back by value. Other calls can run during a wait, so what
// was read before it is remembered or compared again afterwards. This reload is the plain form,
// and the retry, the refused default and the server change build on it.
QCoro::Task<> WorkspaceModel::reloadTask() {
  const async::Alive alive = lifetime_.alive();
  auto reading = worker_.withDirectory(host_.serverURL(), [](WorkspaceDirectory& d) { return WorkspaceSnapshot::of(d); });
  const WorkspaceSnapshot snapshot = co_await std::move(reading);
  if (!alive) co_return;
  apply(snapshot);
}

// The flag stays up through both the reload and the take-over, so a second retry in that time ends
// at once. If the keyring is still blocked after the reload, the take-over is left out and a later
// retry can try again.
QCoro::Task<> WorkspaceModel::retryKeyringTask() {
  if (cannedMode() || !keyringBlock() || retryingKeyring_) co_return;
  const async::Alive alive = lifetime_.alive();
  retryingKeyring_ = true;
  auto reloading = reloadTask();
  co_await std::move(reloading);
  if (!alive) co_return;
  // Opened now: the program's sign-in that waited behind the lock is taken over as at a start.
  if (!keyringBlock()) {
    auto migrating = migrateCLISignInIfNeeded();
    co_await std::move(migrating);
    if (!alive) co_return;
  }
  retryingKeyring_ = false;
}

QCoro::Task<> WorkspaceModel::switchToTask(QString id) {
  if (snapshot_.activeId == id) co_return;
  const async::Alive alive = lifetime_.alive();
  if (switchGuard_) {
    auto asking = switchGuard_();
    const bool agreed = co_await std::move(asking);
    if (!alive || !agreed) co_return;
  }
  // The id is copied into the job, which then needs nothing of this coroutine. When activate
  // refuses, the empty result leaves identity, auth problem and snapshot as they were.
  auto switching = worker_.withDirectory(host_.serverURL(), [id](WorkspaceDirectory& d) -> std::optional<WorkspaceSnapshot> {
    if (!d.activate(id)) return std::nullopt;
    return WorkspaceSnapshot::of(d);
  });
  const std::optional<WorkspaceSnapshot> switched = co_await std::move(switching);
  if (!alive || !switched) co_return;
  // Both values belong to the workspace being left, so they are cleared before the new snapshot
  // goes in.
  setIdentity(std::nullopt);
  setAuthProblem(std::nullopt);
  apply(*switched);
}

QCoro::Task<> WorkspaceModel::signOutTask() {
  const async::Alive alive = lifetime_.alive();
  auto signingOut = worker_.withDirectory(host_.serverURL(), [](WorkspaceDirectory& d) {
    const SignOut signOut = d.removeActive();
    return WorkspaceChange{WorkspaceSnapshot::of(d), signOut.notRemoved};
  });
  const WorkspaceChange change = co_await std::move(signingOut);
  if (!alive) co_return;
  setIdentity(std::nullopt);
  applyChange(change);
}

// An empty id means no default. The returned task is dropped: a QCoro task starts at the call and
// runs on without an owner.
void WorkspaceModel::setDefault(const QString& id) {
  setDefaultTask(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

QCoro::Task<> WorkspaceModel::setDefaultTask(std::optional<QString> id) {
  // With A and B saved, C ends here before the user is asked anything. No id at all passes, since
  // clearing the default needs no saved workspace.
  if (id && std::none_of(snapshot_.workspaces.begin(), snapshot_.workspaces.end(),
                         [&](const SavedWorkspace& w) { return w.id == *id; })) {
    co_return;
  }
  if (id == snapshot_.defaultId) co_return;
  const async::Alive alive = lifetime_.alive();
  auto asking = host_.confirmDefaultChange(id);
  const bool confirmed = co_await std::move(asking);
  if (!alive) co_return;
  if (!confirmed) {
    // Every control bound to the default shows the unchanged one again.
    auto reloading = reloadTask();
    co_await std::move(reloading);
    co_return;
  }
  auto choosing = worker_.withDirectory(host_.serverURL(), [id](WorkspaceDirectory& d) {
    d.setDefaultId(id);
    // Clearing the default also clears the mark that it was chosen.
    d.setDefaultWasChosen(id.has_value());
    return WorkspaceSnapshot::of(d);
  });
  const WorkspaceSnapshot chosen = co_await std::move(choosing);
  if (!alive) co_return;
  apply(chosen);
  // Not awaited: the new default is already applied here, whatever the host makes of it.
  recordDefault(id);
}

QCoro::Task<> WorkspaceModel::recordDefault(std::optional<QString> id) {
  // The host shows its own failure; nothing of this model is touched afterwards.
  auto recording = host_.recordDefaultWorkspace(std::move(id));
  co_await std::move(recording);
}

// Whether the active workspace goes is settled before the job, since applyChange replaces the
// snapshot it is read from. Removing another workspace keeps the identity on show.
QCoro::Task<> WorkspaceModel::removeTask(QString id) {
  const bool wasActive = snapshot_.activeId == id;
  const async::Alive alive = lifetime_.alive();
  auto removing = worker_.withDirectory(host_.serverURL(), [id](WorkspaceDirectory& d) {
    const SignOut removed = d.remove(id);
    return WorkspaceChange{WorkspaceSnapshot::of(d), removed.notRemoved};
  });
  const WorkspaceChange change = co_await std::move(removing);
  if (!alive) co_return;
  if (wasActive) setIdentity(std::nullopt);
  applyChange(change);
}

QCoro::Task<> WorkspaceModel::changeServerTask() {
  const async::Alive alive = lifetime_.alive();
  // The running sign-in belongs to the server being left, so it is stopped before the directory of
  // the new one is read.
  cancelSignIn();
  setIdentity(std::nullopt);
  auto reloading = reloadTask();
  co_await std::move(reloading);
  if (!alive) co_return;
  migrateCLISignInIfNeeded();
}

QCoro::Task<> WorkspaceModel::refreshIdentityTask() {
  if (!signedIn()) {
    setIdentity(std::nullopt);
    co_return;
  }
  const async::Alive alive = lifetime_.alive();
  // Kept for comparison after the request: if A was active when asked and B is active now, A's
  // answer is dropped. An unlabelled sign-in is asked about with no id.
  const std::optional<QString> asked = snapshot_.activeId;
  const async::CancelToken cancel = lifetime_.token();
  auto asking = call<api::Me>([cancel](api::APIClient client) { return client.me(cancel); });
  api::Result<api::Me> me = co_await std::move(asking);
  if (!alive || !me || snapshot_.activeId != asked) co_return;  // a failure, or a workspace the user has left
  setIdentity(*me);
  if (cannedMode()) co_return;
  const SavedWorkspace reported{me->workspace.id, me->workspace.name};
  if (snapshot_.activeId) {
    // The saved entry takes the name the service reports; no announcement follows.
    auto renaming = worker_.withDirectory(host_.serverURL(), [reported](WorkspaceDirectory& d) {
      d.rename(reported);
      return d.workspaces();
    });
    std::vector<SavedWorkspace> renamed = co_await std::move(renaming);
    if (!alive) co_return;
    // Read after the wait, so a name that changed in the meantime is not announced a second time
    // here.
    const auto nameBefore = activeName();
    // The workspace list alone is replaced; active and default ids stay.
    snapshot_.workspaces = std::move(renamed);
    emit workspacesChanged();
    if (activeName() != nameBefore) emit activeNameChanged();
    co_return;
  }
  // The unlabelled sign-in now knows its workspace: it is saved under it (a failure leaves it unlabelled).
  auto labelling = worker_.withDirectory(host_.serverURL(), [reported](WorkspaceDirectory& d) {
    (void)d.label(reported);
    return WorkspaceSnapshot::of(d);
  });
  const WorkspaceSnapshot labelled = co_await std::move(labelling);
  if (!alive) co_return;
  apply(labelled);
}

}  // namespace velmora::kit::accounts
