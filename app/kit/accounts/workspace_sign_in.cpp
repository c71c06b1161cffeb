// The browser sign-in: a device code, the page opened in the browser, polls until the user
// confirmed, and the issued token saved as the active sign-in of the server it came from.
#include <algorithm>

#include "kit/accounts/keyring_problem.hpp"
#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/sign_in_save.hpp"
#include "kit/accounts/workspace_host.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "kit/accounts/workspace_token.hpp"
#include "kit/api/records/device.hpp"
#include "kit/api/scrub.hpp"
#include "kit/platform/url_opener.hpp"

namespace velmora::kit::accounts {
namespace {

// A server may ask for a longer wait, never for one beyond five minutes between polls.
constexpr std::int64_t kSignInLongestPoll = 300;
constexpr std::int64_t kSignInLongestCode = 86400;
constexpr std::int64_t kSignInCodeWithoutExpiry = 600;
const char* const kSignInExpired = "The sign-in code expired. Start again.";
const char* const kSignInTooLong =
    "The server issued a sign-in longer than 16 KiB, too long to hand to the velmora CLI, so it was not saved.";

struct SavedSignIn {
  SignInSave save;
  WorkspaceSnapshot snapshot;
};
using SignInSaved = std::expected<SavedSignIn, KeychainError>;

}  // namespace

void WorkspaceModel::startSignIn() {
  if (signInRun_) signInRun_->cancel();
  setAuthProblem(std::nullopt);
  const async::CancelToken run = lifetime_.token();
  signInRun_ = run;
  signInFlow(host_.serverURL(), run);
}

void WorkspaceModel::cancelSignIn() {
  if (signInRun_) signInRun_->cancel();
  signInRun_.reset();
  setSignIn(SignIn::idle());
}

void WorkspaceModel::openSignInPage() {
  if (signIn_.kind == SignInKind::Waiting && signIn_.url) opener_.openUrl(*signIn_.url);
}

void WorkspaceModel::signInEnded(const SignInFailure& failure, const async::CancelToken& cancel) {
  if (cancel.isCancelled()) return;  // whoever cancelled has set the state
  if (const auto* api = std::get_if<api::Failure>(&failure)) {
    if (std::holds_alternative<api::Cancelled>(*api)) {
      setSignIn(SignIn::idle());
      return;
    }
    setSignIn(SignIn::failed(api::Scrub::text(api::description(*api))));
    return;
  }
  setSignIn(SignIn::failed(api::Scrub::text(unkeptSignInText(std::get<KeychainError>(failure)))));
}

QCoro::Task<> WorkspaceModel::signInFlow(QUrl server, async::CancelToken cancel) {
  const async::Alive alive = lifetime_.alive();
  if (!cannedMode()) {
    // The keyring first: without one, the code the user would confirm could not be kept.
    auto checking = worker_.withDirectory(server, [](WorkspaceDirectory& d) { return d.tokenItem(std::nullopt)->read(); });
    const TokenResult<std::optional<QString>> checked = co_await std::move(checking);
    if (!alive) co_return;
    if (!checked && checked.error().kind == KeychainError::Kind::Unavailable) {
      co_return signInEnded(checked.error(), cancel);
    }
  }
  // The server as it is, never with a token (in canned mode the canned answers).
  const api::APIClient device(server, std::nullopt, options_.network);
  auto authorizing = device.deviceAuthorize(cancel);
  api::Result<api::DeviceAuthorization> auth = co_await std::move(authorizing);
  if (!alive) co_return;
  if (!auth) co_return signInEnded(auth.error(), cancel);
  if (cancel.isCancelled()) co_return;
  const std::optional<QUrl> page = auth->pageToOpen();
  setSignIn(SignIn::waiting(auth->userCode, page));
  if (page) opener_.openUrl(*page);
  std::int64_t interval = std::min(api::APIClient::pollInterval(auth->interval), kSignInLongestPoll);
  const std::int64_t lifetime = auth->expiresIn ? std::min(*auth->expiresIn, kSignInLongestCode) : kSignInCodeWithoutExpiry;
  const QDateTime deadline = options_.now().addSecs(lifetime);
  QString issued;
  while (issued.isEmpty()) {
    if (options_.now() >= deadline) {
      setSignIn(SignIn::failed(QString::fromUtf8(kSignInExpired)));
      co_return;
    }
    auto sleeping = options_.sleep(std::chrono::seconds(interval), cancel);
    const bool slept = co_await std::move(sleeping);
    if (!alive) co_return;
    if (!slept) co_return signInEnded(api::Failure(api::Cancelled{}), cancel);
    auto polling = device.devicePoll(auth->deviceCode, cancel);
    api::Result<api::DevicePoll> poll = co_await std::move(polling);
    if (!alive) co_return;
    if (!poll) co_return signInEnded(poll.error(), cancel);
    switch (poll->kind()) {
      case api::DevicePoll::Kind::Pending:
        break;
      case api::DevicePoll::Kind::SlowDown:
        interval = std::min(interval + 5, kSignInLongestPoll);
        break;
      case api::DevicePoll::Kind::Issued:
        issued = poll->accessToken();
        break;
    }
  }
  if (issued.size() > longestToken) {
    setSignIn(SignIn::failed(QString::fromUtf8(kSignInTooLong)));
    co_return;
  }
  auto adopting = adopt(std::move(issued), server, cancel);
  const auto adopted = co_await std::move(adopting);
  if (!alive) co_return;
  if (!adopted) co_return signInEnded(adopted.error(), cancel);
  if (!cancel.isCancelled()) setSignIn(SignIn::idle());
}

QCoro::Task<WorkspaceModel::Adopted> WorkspaceModel::adopt(QString token, QUrl server, async::CancelToken cancel) {
  const SignInFailure outdated = api::Failure(api::Cancelled{});
  // A token of the server the user has since left is never saved.
  if (host_.serverURL() != server) co_return std::unexpected(outdated);
  const async::Alive alive = lifetime_.alive();
  const api::APIClient identity = cannedMode() ? activeClient() : api::APIClient(server, token, options_.network);
  auto asking = identity.me(cancel);
  const api::Result<api::Me> me = co_await std::move(asking);
  if (!alive || cancel.isCancelled() || host_.serverURL() != server) co_return std::unexpected(outdated);
  std::optional<SavedWorkspace> workspace;
  if (me) workspace = SavedWorkspace{me->workspace.id, me->workspace.name};
  auto saving = worker_.withDirectory(server, [token, workspace](WorkspaceDirectory& d) -> SignInSaved {
    auto saved = SignInSave::save(d, token, workspace);
    if (!saved) return std::unexpected(saved.error());
    return SavedSignIn{std::move(*saved), WorkspaceSnapshot::of(d)};
  });
  const SignInSaved saved = co_await std::move(saving);
  if (!alive) co_return std::unexpected(outdated);
  if (!saved) co_return std::unexpected(SignInFailure(saved.error()));
  if (cancel.isCancelled() || host_.serverURL() != server) {
    // Cancelled, or the server left, while the keyring was saving (an unlock prompt, say):
    // the save is taken back, and nothing of this run is shown.
    auto undoing = worker_.withDirectory(server, [save = saved->save](WorkspaceDirectory& d) { save.undo(d); });
    co_await std::move(undoing);
    co_return std::unexpected(outdated);
  }
  setIdentity(me ? std::optional<api::Me>(*me) : std::nullopt);
  setAuthProblem(std::nullopt);
  apply(saved->snapshot);
  co_return workspace;
}

}  // namespace velmora::kit::accounts
