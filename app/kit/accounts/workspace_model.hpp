#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "kit/accounts/saved_workspace.hpp"
#include "kit/accounts/sign_in_block.hpp"
#include "kit/accounts/workspace_snapshot.hpp"
#include "kit/api/api_client.hpp"
#include "kit/api/records/me.hpp"
#include "kit/async/lifetime.hpp"

namespace velmora::kit::events {
class AppEvents;
}  // namespace velmora::kit::events
namespace velmora::kit::platform {
class UrlOpener;
}  // namespace velmora::kit::platform

// The app's account model: the saved sign-ins of the current server, the active and the
// default workspace, who the active sign-in belongs to, the browser sign-in and the
// adoption of the command-line program's sign-in, and the one road by which pages reach
// the service. Keeps nothing of its own: every change is one job on the keyring worker
// that also reads the directory back, and the model applies that snapshot in one step.
namespace velmora::kit::accounts {

class KeyringWorker;
class WorkspaceHost;

struct WorkspaceModelOptions {
  using Clock = std::function<QDateTime()>;
  using Sleep = std::function<QCoro::Task<bool>(std::chrono::milliseconds, async::CancelToken)>;

  // The folder of canned answers (api::cannedFolder of the launch arguments); set: canned mode.
  std::optional<QString> cannedFolder;
  // What requests to the real server go through; none: the network. In canned mode the
  // canned answers stand in for it.
  std::shared_ptr<api::HTTPTransport> network;
  Clock now;    // none: the system clock
  Sleep sleep;  // none: a timer on the event loop; false when cancelled
};

class WorkspaceModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app")
  Q_PROPERTY(bool loaded READ loaded NOTIFY workspacesChanged)
  Q_PROPERTY(bool signedIn READ signedIn NOTIFY workspacesChanged)
  Q_PROPERTY(QVariantList workspaces READ workspaceList NOTIFY workspacesChanged)
  Q_PROPERTY(QString activeId READ activeIdText NOTIFY workspacesChanged)
  Q_PROPERTY(QString defaultId READ defaultIdText NOTIFY workspacesChanged)
  Q_PROPERTY(QString activeName READ activeNameText NOTIFY activeNameChanged)
  Q_PROPERTY(QString workspaceId READ workspaceIdText NOTIFY identityChanged)
  Q_PROPERTY(QString authProblem READ authProblemText NOTIFY authProblemChanged)
  Q_PROPERTY(SignInKind signInState READ signInKind NOTIFY signInChanged)
  Q_PROPERTY(bool signInWaiting READ signInWaiting NOTIFY signInChanged)
  Q_PROPERTY(bool signInFailed READ signInFailed NOTIFY signInChanged)
  Q_PROPERTY(QString signInCode READ signInCode NOTIFY signInChanged)
  Q_PROPERTY(QUrl signInURL READ signInURL NOTIFY signInChanged)
  Q_PROPERTY(QString signInError READ signInError NOTIFY signInChanged)
  Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
  // Why the saved sign-in could not be read from the keyring; empty when it could (or none is saved).
  Q_PROPERTY(QString keyringProblem READ keyringProblem NOTIFY workspacesChanged)
  // The same in a few words ("Keyring locked"), for the account footer.
  Q_PROPERTY(QString keyringProblemLine READ keyringProblemLine NOTIFY workspacesChanged)
  Q_PROPERTY(bool cannedMode READ cannedMode CONSTANT)

 public:
  enum class SignInKind { Idle, Waiting, Failed };
  Q_ENUM(SignInKind)

  // The browser sign-in's state; also carries the failure of an adoption of the program's sign-in.
  struct SignIn {
    SignInKind kind = SignInKind::Idle;
    QString code;             // waiting: the user code to confirm in the browser
    std::optional<QUrl> url;  // waiting: the page opened; only https, or http on this machine
    QString message;          // failed: what to show

    static SignIn idle() { return {}; }
    static SignIn waiting(QString code, std::optional<QUrl> url) { return {SignInKind::Waiting, std::move(code), std::move(url), {}}; }
    static SignIn failed(QString message) { return {SignInKind::Failed, {}, std::nullopt, std::move(message)}; }
    bool operator==(const SignIn&) const = default;
  };

  // The outcome of adopting the command-line program's sign-in: the keyring kept it locked, had
  // no service running or failed; the server did not confirm it; TooLong: its token is longer
  // than the app can hand back to the program.
  enum class CLIAdoption { Adopted, NoCLISignIn, KeyringLocked, KeyringUnavailable, KeyringFailed, NotConfirmed, TooLong };

  template <class T>
  using Operation = std::function<QCoro::Task<api::Result<T>>(api::APIClient)>;
  // Asked before a switch to another workspace (work held for the active one would go);
  // false keeps the active workspace.
  using SwitchGuard = std::function<QCoro::Task<bool>()>;

  // Why a sign-in could not be saved: the service, or the keyring.
  using SignInFailure = std::variant<api::Failure, KeychainError>;
  // The workspace a sign-in was saved under; none: saved unlabelled.
  using Adopted = std::expected<std::optional<SavedWorkspace>, SignInFailure>;

  // `worker`, `host`, `events` and `opener` outlive the model. Without canned answers the saved
  // sign-ins are read at once and the program's sign-in is watched and migrated.
  WorkspaceModel(KeyringWorker& worker, WorkspaceHost& host, events::AppEvents& events, platform::UrlOpener& opener,
                 WorkspaceModelOptions options = {}, QObject* parent = nullptr);
  ~WorkspaceModel() override;

  // Published state.
  bool loaded() const { return loaded_; }
  bool signedIn() const { return token_.has_value(); }
  const std::vector<SavedWorkspace>& workspaces() const { return snapshot_.workspaces; }
  const std::optional<QString>& activeId() const { return snapshot_.activeId; }
  const std::optional<QString>& defaultId() const { return snapshot_.defaultId; }
  std::optional<QString> activeName() const;
  const std::optional<QString>& workspaceId() const { return workspaceId_; }
  // The workspace a usage answer names.
  void setWorkspaceId(QString id);
  const std::optional<api::Me>& me() const { return me_; }
  // Why the saved sign-in is not used: the service refused it, or it is too long to use.
  std::optional<QString> authProblem() const;
  const SignIn& signIn() const { return signIn_; }
  const QString& notice() const { return notice_; }
  const QString& keyringProblem() const { return keyringProblem_; }
  QString keyringProblemLine() const;
  bool cannedMode() const { return options_.cannedFolder.has_value(); }
  // The active sign-in's token ("fixture" in canned mode); never shown or logged. None
  // while the server address differs from the one it was saved for: between a change of
  // address and the reload that follows it, no request carries the old server's token.
  std::optional<QString> token() const;
  KeyringWorker& keyring() { return worker_; }
  QUrl serverURL() const;

  // For the job runner: read afresh on the keyring worker (canned mode: the active sign-in). A
  // keyring that will not give the token reads as none here (the runner's hand-off says why);
  // the clients fail with it, or with a token too long to use. A client is none when no token
  // is saved.
  QCoro::Task<std::optional<QString>> defaultToken();
  QCoro::Task<SignInResult<std::optional<api::APIClient>>> defaultClient();
  QCoro::Task<SignInResult<std::optional<api::APIClient>>> client(QString workspaceId);

  // The road of every request for the active workspace: a fresh client, the operation's
  // value or error handed back unchanged; a refusal of the saved sign-in forgets it and
  // says so in `authProblem`. Callers bind the task to a local before awaiting it.
  template <class T>
  QCoro::Task<api::Result<T>> call(Operation<T> operation);
  // The client `call` would use, for a request whose refusal must not forget the sign-in.
  api::APIClient directClient() const { return activeClient(); }

  // None: a switch goes ahead at once.
  void setSwitchGuard(SwitchGuard guard) { switchGuard_ = std::move(guard); }

  // Actions: each Q_INVOKABLE one starts its task and returns; its task, `…Task`, ends when
  // the model shows the outcome.
  Q_INVOKABLE void reload() { reloadTask(); }
  QCoro::Task<> reloadTask();
  // The keyring may have been unlocked or started: while it keeps a sign-in from us, the saved
  // sign-ins are read again, and the program's is taken over once it can be read. Nothing is
  // read while nothing waits on the keyring.
  Q_INVOKABLE void retryKeyring() { retryKeyringTask(); }
  QCoro::Task<> retryKeyringTask();
  Q_INVOKABLE void switchTo(const QString& id) { switchToTask(id); }
  QCoro::Task<> switchToTask(QString id);
  Q_INVOKABLE void signOut() { signOutTask(); }
  QCoro::Task<> signOutTask();
  Q_INVOKABLE void setDefault(const QString& id);
  QCoro::Task<> setDefaultTask(std::optional<QString> id);
  Q_INVOKABLE void remove(const QString& id) { removeTask(id); }
  QCoro::Task<> removeTask(QString id);
  // The server address in force changed: the sign-ins of the new one load.
  Q_INVOKABLE void changeServer() { changeServerTask(); }
  QCoro::Task<> changeServerTask();
  Q_INVOKABLE void refreshIdentity() { refreshIdentityTask(); }
  QCoro::Task<> refreshIdentityTask();
  Q_INVOKABLE void importCLISignIn() { importCLISignInTask(); }
  QCoro::Task<> importCLISignInTask();
  Q_INVOKABLE void startSignIn();
  Q_INVOKABLE void cancelSignIn();
  // Opens the waiting sign-in's page in the browser again (only https, or http on this machine).
  Q_INVOKABLE void openSignInPage();
  Q_INVOKABLE void dismissNotice();

  // Tasks of the app's own C++ callers.
  QCoro::Task<CLIAdoption> adoptCLISignIn(bool activate);
  QCoro::Task<> migrateCLISignInIfNeeded();
  // Saves a token the browser sign-in was issued for `server`; none: saved unlabelled.
  QCoro::Task<Adopted> adopt(QString token, QUrl server, async::CancelToken cancel);

 signals:
  void workspacesChanged();
  void activeNameChanged();
  void identityChanged();
  void authProblemChanged();
  void signInChanged();
  void noticeChanged();

 private:
  struct Remembered {
    api::APIClient client;
    std::optional<QString> workspaceId;
    std::optional<QString> token;
  };

  QVariantList workspaceList() const;
  QString activeIdText() const { return snapshot_.activeId.value_or(QString()); }
  QString defaultIdText() const { return snapshot_.defaultId.value_or(QString()); }
  QString activeNameText() const { return activeName().value_or(QString()); }
  QString workspaceIdText() const { return workspaceId_.value_or(QString()); }
  QString authProblemText() const { return authProblem().value_or(QString()); }
  SignInKind signInKind() const { return signIn_.kind; }
  bool signInWaiting() const { return signIn_.kind == SignInKind::Waiting; }
  bool signInFailed() const { return signIn_.kind == SignInKind::Failed; }
  QString signInCode() const { return signIn_.code; }
  QUrl signInURL() const { return signIn_.url.value_or(QUrl()); }
  QString signInError() const { return signIn_.message; }

  // The published state from a snapshot, in one step, then the app-wide announcement.
  void apply(const WorkspaceSnapshot& snapshot);
  void applyChange(const WorkspaceChange& change);
  // What keeps a sign-in from us that the keyring, unlocked or started, may give up.
  std::optional<SignInBlock> keyringBlock() const;
  void setIdentity(std::optional<api::Me> me);
  void setAuthProblem(std::optional<QString> problem);
  void setSignIn(SignIn signIn);
  std::shared_ptr<api::HTTPTransport> activeTransport() const;
  api::APIClient activeClient() const;
  Remembered remember() const;
  static bool isRefusal(const api::Failure& failure, const Remembered& remembered);
  // The saved sign-in the service refused, forgotten while the keyring still holds it.
  QCoro::Task<> forgetRefused(std::optional<QString> workspaceId, QString token);
  QCoro::Task<> recordDefault(std::optional<QString> id);
  // After the program signed in from the menu: its sign-in taken over, or the host told why not.
  QCoro::Task<> adoptMenuSignIn();
  QCoro::Task<> signInFlow(QUrl server, async::CancelToken cancel);
  void signInEnded(const SignInFailure& failure, const async::CancelToken& cancel);
  QCoro::Task<SignInResult<std::optional<api::APIClient>>> savedClient(std::optional<QString> workspaceId);

  KeyringWorker& worker_;
  WorkspaceHost& host_;
  events::AppEvents& events_;
  platform::UrlOpener& opener_;
  WorkspaceModelOptions options_;
  std::shared_ptr<api::HTTPTransport> cannedTransport_;

  bool loaded_ = false;
  WorkspaceSnapshot snapshot_;
  std::optional<QString> token_;
  std::optional<QString> workspaceId_;
  std::optional<api::Me> me_;
  std::optional<QString> authProblem_;
  SignIn signIn_;
  QString notice_;
  QString keyringProblem_;
  std::optional<async::CancelToken> signInRun_;
  bool retryingKeyring_ = false;
  SwitchGuard switchGuard_;
  async::Lifetime lifetime_;  // last: ended first
};

template <class T>
QCoro::Task<api::Result<T>> WorkspaceModel::call(Operation<T> operation) {
  const async::Alive alive = lifetime_.alive();
  const Remembered remembered = remember();
  auto running = operation(remembered.client);
  api::Result<T> result = co_await std::move(running);
  if (result || !alive || !isRefusal(result.error(), remembered)) co_return result;
  auto forgetting = forgetRefused(remembered.workspaceId, *remembered.token);
  co_await std::move(forgetting);
  co_return result;
}

}  // namespace velmora::kit::accounts
