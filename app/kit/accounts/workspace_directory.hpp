#pragma once

#include <QSettings>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kit/accounts/saved_workspace.hpp"
#include "kit/accounts/token_store.hpp"
#include "kit/accounts/workspace_token.hpp"

namespace velmora::kit::accounts {

// The app's sign-ins on one server: the saved workspaces and the active, default and
// flag values in the settings, one token per workspace (and one unlabelled token) in
// token stores. Keeps nothing in memory: make a fresh one for each operation. Blocks
// on the token stores, so it runs where the keyring may be called.
// What a sign-out left: the workspace active afterwards, and why the saved sign-in could
// not be removed from the keyring, if it could not.
struct SignOut {
  std::optional<QString> activeId;
  std::optional<KeychainError> notRemoved;
  bool operator==(const SignOut&) const = default;
};

// The active sign-in as one read of its keyring item (and of the unlabelled one when the
// active workspace holds none).
struct ActiveSignIn {
  std::optional<QString> token;
  bool unlabelled = true;                   // no active workspace holds a token
  // The item could not be read: no token, and no fallback. Not set for a keyring out of reach
  // while nothing on record says a sign-in was saved on this server.
  std::optional<KeychainError> unreadable;
};

class WorkspaceDirectory {
 public:
  using TokenStoreFactory = std::function<std::unique_ptr<TokenStore>(const QString& account)>;

  // `cliStore` gives the program's own item of an account; none: the program's sign-in is out of sight.
  WorkspaceDirectory(QUrl baseURL, QSettings& settings, TokenStoreFactory tokenStore, TokenStoreFactory cliStore = {});
  // The factory the app uses: a keyring item of the app's service per account.
  static TokenStoreFactory keychainStores();
  // The account of one saved workspace's token: "<server>#<id>".
  static QString account(const QUrl& baseURL, const QString& workspaceId);

  const QUrl& baseURL() const { return baseURL_; }

  std::vector<SavedWorkspace> workspaces() const;
  void setWorkspaces(const std::vector<SavedWorkspace>& list);
  std::optional<QString> activeId() const;
  void setActiveId(const std::optional<QString>& id);
  std::optional<QString> defaultId() const;
  void setDefaultId(const std::optional<QString>& id);
  bool defaultWasChosen() const;
  void setDefaultWasChosen(bool chosen);
  bool cliSignInChecked() const;
  void setCliSignInChecked(bool checked);

  TokenResult<void> save(const QString& token, const SavedWorkspace& workspace, bool activate);
  // The default workspace's token and every saved workspace's that holds one, as the keyring
  // gives them: a keyring that will not give one fails the read (it is not "no token").
  TokenResult<std::optional<QString>> defaultToken() const;
  TokenResult<std::vector<WorkspaceToken>> signedInTokens() const;
  std::optional<QString> token(const QString& workspaceId) const;
  std::optional<QString> activeToken() const { return activeSignIn().token; }
  ActiveSignIn activeSignIn() const;
  bool activeIsUnlabelled() const;
  TokenResult<void> saveUnlabelled(const QString& token);
  TokenResult<void> label(const SavedWorkspace& workspace);
  void rename(const SavedWorkspace& workspace);
  bool activate(const QString& workspaceId);
  // Sign-outs: the lists and ids change whatever the keyring says.
  SignOut removeActive();
  SignOut remove(const QString& workspaceId);
  // Forgets the unlabelled sign-in only while it still holds `token`: none when it does not
  // (or cannot be read). A labelled workspace made active meanwhile stays active.
  std::optional<SignOut> removeUnlabelled(const QString& token);
  // The token item of a saved workspace, or the unlabelled one for none: read, written or
  // removed as it is, with nothing else of the directory changed.
  std::unique_ptr<TokenStore> tokenItem(const std::optional<QString>& workspaceId) const;
  // The program's own sign-in on this server while the app has yet to take it over (no default
  // workspace, the take-over not settled): its item read now. None once that is settled, or
  // when the directory was made without the program's items.
  std::optional<TokenResult<std::optional<QString>>> pendingCLISignIn() const;

 private:
  QString key(const char* prefix) const;
  // Before the stored list is replaced: an unreadable one is copied aside and logged.
  void keepUnreadableList();
  std::unique_ptr<TokenStore> workspaceStore(const QString& workspaceId) const;
  std::unique_ptr<TokenStore> unlabelledStore() const;
  std::optional<QString> optionalText(const char* prefix) const;
  void setOptionalText(const char* prefix, const std::optional<QString>& value);
  // The first saved workspace with a readable token becomes active; none clears it.
  std::optional<QString> activateFirstWithToken(const std::vector<SavedWorkspace>& list);

  QUrl baseURL_;
  QString server_;
  QSettings& settings_;
  TokenStoreFactory tokenStore_;
  TokenStoreFactory cliStore_;
};

// A read that fails counts as no token.
std::optional<QString> tokenOrNone(TokenStore& store);

}  // namespace velmora::kit::accounts
