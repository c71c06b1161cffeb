/*
 * Keeps one server's sign-ins in two places: workspace ids, names and flags in the settings,
 * tokens in one token store item per account. Operations read both afresh, so what one call writes
 * the next one finds. The active sign-in resolves in a fixed order: the active workspace's item
 * first, and the unlabelled item only when there is no active id or its item reads as empty.
 * Saving writes the token before the list names it, and sign-outs change the list even when the
 * store refuses to give up the token.
 */
#include "kit/accounts/workspace_directory.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "kit/accounts/keychain_token_store.hpp"
#include "kit/accounts/log.hpp"
#include "kit/json/write.hpp"

namespace velmora::kit::accounts {

std::optional<QString> tokenOrNone(TokenStore& store) {
  auto read = store.read();
  // Two layers fold into one: a failed read and a read that found no token both give none. A
  // caller that must tell a locked keyring from an absent token has to call read() itself.
  return read ? *read : std::nullopt;
}

// The server text is built from the member, since the parameter has already been moved from; this
// relies on baseURL_ being declared before server_. The settings are held by reference and must
// outlive the directory.
WorkspaceDirectory::WorkspaceDirectory(QUrl baseURL, QSettings& settings, TokenStoreFactory tokenStore,
                                       TokenStoreFactory cliStore)
    : baseURL_(std::move(baseURL)),
      server_(KeychainTokenStore::account(baseURL_)),
      settings_(settings),
      tokenStore_(std::move(tokenStore)),
      cliStore_(std::move(cliStore)) {}

WorkspaceDirectory::TokenStoreFactory WorkspaceDirectory::keychainStores() {
  return [](const QString& account) -> std::unique_ptr<TokenStore> {
    return std::make_unique<KeychainTokenStore>(QString::fromLatin1(KeychainTokenStore::appService), account);
  };
}

QString WorkspaceDirectory::account(const QUrl& baseURL, const QString& workspaceId) {
  return KeychainTokenStore::account(baseURL) + u'#' + workspaceId;
}

// The server part is percent-encoded: "/" would split the key into settings groups.
QString WorkspaceDirectory::key(const char* prefix) const {
  return QString::fromLatin1(prefix) + QString::fromLatin1(QUrl::toPercentEncoding(server_));
}

std::unique_ptr<TokenStore> WorkspaceDirectory::workspaceStore(const QString& workspaceId) const {
  return tokenStore_(server_ + u'#' + workspaceId);
}

std::unique_ptr<TokenStore> WorkspaceDirectory::unlabelledStore() const { return tokenStore_(server_); }

std::unique_ptr<TokenStore> WorkspaceDirectory::tokenItem(const std::optional<QString>& workspaceId) const {
  return workspaceId ? workspaceStore(*workspaceId) : unlabelledStore();
}

std::optional<TokenResult<std::optional<QString>>> WorkspaceDirectory::pendingCLISignIn() const {
  // The settings are asked first, so a settled server costs no keyring read. The outer none means
  // nothing is pending; a read that failed or found no token still comes back as a result inside.
  if (!cliStore_ || cliSignInChecked() || defaultId()) return std::nullopt;
  return cliStore_(server_)->read();
}

std::vector<SavedWorkspace> WorkspaceDirectory::workspaces() const {
  return SavedWorkspaceList::decode(settings_.value(key("workspaces.")).toByteArray()).valid;
}

void WorkspaceDirectory::keepUnreadableList() {
  const QByteArray stored = settings_.value(key("workspaces.")).toByteArray();
  if (SavedWorkspaceList::decode(stored).intact) return;
  // One copy is kept per server: a later unreadable list replaces an earlier one.
  settings_.setValue(key("workspaces.corrupt."), stored);
  qCWarning(lcAccounts, "the saved workspaces of %s could not all be read; the stored value is kept under %s",
            qPrintable(server_), qPrintable(key("workspaces.corrupt.")));
}

void WorkspaceDirectory::setWorkspaces(const std::vector<SavedWorkspace>& list) {
  // Has to come before the write below, which would overwrite the only copy of a damaged list.
  keepUnreadableList();
  nlohmann::json array = nlohmann::json::array();
  for (const SavedWorkspace& w : list) array.push_back({{"id", json::wireText(w.id)}, {"name", json::wireText(w.name)}});
  try {
    settings_.setValue(key("workspaces."), QByteArray::fromStdString(array.dump()));
  } catch (const nlohmann::json::exception&) {
    settings_.remove(key("workspaces."));  // a text that cannot be written as JSON
  }
}

std::optional<QString> WorkspaceDirectory::optionalText(const char* prefix) const {
  const QVariant value = settings_.value(key(prefix));
  // An absent key gives an invalid QVariant, which is how none is told from a stored text.
  // setOptionalText() keeps to this by removing the key for none.
  if (!value.isValid()) return std::nullopt;
  return value.toString();
}

void WorkspaceDirectory::setOptionalText(const char* prefix, const std::optional<QString>& value) {
  if (value) {
    settings_.setValue(key(prefix), *value);
  } else {
    settings_.remove(key(prefix));
  }
}

std::optional<QString> WorkspaceDirectory::activeId() const { return optionalText("workspaces.active."); }
void WorkspaceDirectory::setActiveId(const std::optional<QString>& id) { setOptionalText("workspaces.active.", id); }
std::optional<QString> WorkspaceDirectory::defaultId() const { return optionalText("workspaces.default."); }
void WorkspaceDirectory::setDefaultId(const std::optional<QString>& id) { setOptionalText("workspaces.default.", id); }
bool WorkspaceDirectory::defaultWasChosen() const {
  return settings_.value(key("workspaces.default-chosen."), false).toBool();
}
void WorkspaceDirectory::setDefaultWasChosen(bool chosen) { settings_.setValue(key("workspaces.default-chosen."), chosen); }
bool WorkspaceDirectory::cliSignInChecked() const {
  return settings_.value(key("workspaces.cli-checked."), false).toBool();
}
void WorkspaceDirectory::setCliSignInChecked(bool checked) { settings_.setValue(key("workspaces.cli-checked."), checked); }

TokenResult<void> WorkspaceDirectory::save(const QString& token, const SavedWorkspace& workspace, bool activate) {
  // The token goes first: when the write fails, neither the list nor the active id has changed, so
  // no workspace is listed for a token that was not stored.
  if (auto written = workspaceStore(workspace.id)->write(token); !written) return written;
  std::vector<SavedWorkspace> list = workspaces();
  // A known id is replaced where it stands and a new one goes to the end. The order matters, as
  // activateFirstWithToken() takes the first match.
  const auto found = std::find_if(list.begin(), list.end(), [&](const SavedWorkspace& w) { return w.id == workspace.id; });
  if (found != list.end()) {
    *found = workspace;
  } else {
    list.push_back(workspace);
  }
  setWorkspaces(list);
  if (activate) setActiveId(workspace.id);
  return {};
}

TokenResult<std::optional<QString>> WorkspaceDirectory::defaultToken() const {
  const auto id = defaultId();
  // No default is a successful read without a token, not an error.
  if (!id) return std::optional<QString>();
  return workspaceStore(*id)->read();
}

TokenResult<std::vector<WorkspaceToken>> WorkspaceDirectory::signedInTokens() const {
  std::vector<WorkspaceToken> tokens;
  for (const SavedWorkspace& w : workspaces()) {
    auto read = workspaceStore(w.id)->read();
    // One failure drops the tokens gathered so far, since a partial list would make the unreadable
    // workspace look signed out.
    if (!read) return std::unexpected(read.error());
    if (*read) tokens.push_back({w.id, **read});
  }
  return tokens;
}

std::optional<QString> WorkspaceDirectory::token(const QString& workspaceId) const {
  return tokenOrNone(*workspaceStore(workspaceId));
}

ActiveSignIn WorkspaceDirectory::activeSignIn() const {
  ActiveSignIn active;
  if (const auto id = activeId()) {
    auto read = workspaceStore(*id)->read();
    // True for a token and for a failed read; both settle the answer here. Only an item read as
    // empty falls through to the unlabelled one.
    if (!read || *read) {
      active.unlabelled = false;
      if (read) active.token = *read;
      else active.unreadable = read.error();  // no fallback when the active item cannot be read
      return active;
    }
  }
  auto read = unlabelledStore()->read();
  if (read) {
    active.token = *read;
  } else if (read.error().kind == KeychainError::Kind::Locked || !workspaces().empty()) {
    active.unreadable = read.error();
  }
  // Else nothing on record says a sign-in was ever saved here (a new home, say), and a locked
  // item would have been found: a keyring out of reach is then no saved sign-in, not a failure.
  return active;
}

bool WorkspaceDirectory::activeIsUnlabelled() const {
  const auto id = activeId();
  if (!id) return true;
  auto read = workspaceStore(*id)->read();
  // A failed read gives false, in line with activeSignIn(): an active item out of reach still
  // counts as labelled.
  return read && !*read;
}

TokenResult<void> WorkspaceDirectory::saveUnlabelled(const QString& token) {
  if (auto written = unlabelledStore()->write(token); !written) return written;
  // Clearing the active id is what makes the unlabelled token the active one. It follows the
  // write, so a refused write leaves the former workspace active.
  setActiveId(std::nullopt);
  return {};
}

TokenResult<void> WorkspaceDirectory::label(const SavedWorkspace& workspace) {
  if (const auto id = activeId()) {
    auto read = workspaceStore(*id)->read();
    if (!read || *read) return {};  // already labelled, or cannot be checked
  }
  auto unlabelled = unlabelledStore();
  auto read = unlabelled->read();
  if (!read) return std::unexpected(read.error());
  if (!*read) return {};
  // The token is copied to the workspace's item before the unlabelled one is removed, so a failure
  // in between leaves it stored twice rather than lost. An error from the removal therefore comes
  // with the workspace already saved and active.
  if (auto saved = save(**read, workspace, true); !saved) return saved;
  return unlabelled->remove();
}

void WorkspaceDirectory::rename(const SavedWorkspace& workspace) {
  std::vector<SavedWorkspace> list = workspaces();
  const auto found = std::find_if(list.begin(), list.end(), [&](const SavedWorkspace& w) { return w.id == workspace.id; });
  // An unknown id is not added, and an unchanged entry causes no settings write.
  if (found == list.end() || *found == workspace) return;
  *found = workspace;
  setWorkspaces(list);
}

bool WorkspaceDirectory::activate(const QString& workspaceId) {
  if (!token(workspaceId)) return false;
  setActiveId(workspaceId);
  return true;
}

std::optional<QString> WorkspaceDirectory::activateFirstWithToken(const std::vector<SavedWorkspace>& list) {
  for (const SavedWorkspace& w : list) {
    // An unreadable item counts as no token and is passed over: with A locked and B holding a
    // token, B becomes active.
    if (token(w.id)) {
      setActiveId(w.id);
      return w.id;
    }
  }
  setActiveId(std::nullopt);
  return std::nullopt;
}

namespace {

std::optional<KeychainError> failureOf(const TokenResult<void>& result) {
  if (result) return std::nullopt;
  return result.error();
}

}  // namespace

SignOut WorkspaceDirectory::remove(const QString& workspaceId) {
  // The failure is kept for the result but stops nothing; the workspace leaves the list either
  // way.
  const auto notRemoved = failureOf(workspaceStore(workspaceId)->remove());
  std::vector<SavedWorkspace> list = workspaces();
  std::erase_if(list, [&](const SavedWorkspace& w) { return w.id == workspaceId; });
  setWorkspaces(list);
  if (defaultId() == workspaceId) setDefaultId(std::nullopt);
  const auto active = activeId();
  // Signing out of another workspace leaves the active one alone. With no active id the comparison
  // is also unequal, and none is returned as active.
  if (active != workspaceId) return {active, notRemoved};
  // The list no longer holds the removed workspace, so it cannot be picked again even if its token
  // is still in the keyring.
  return {activateFirstWithToken(list), notRemoved};
}

SignOut WorkspaceDirectory::removeActive() {
  std::optional<KeychainError> unreadable;
  if (const auto id = activeId()) {
    auto read = workspaceStore(*id)->read();
    if (read && *read) return remove(*id);
    if (!read) unreadable = read.error();  // its item stays: the caller must say so
  }
  const auto notRemoved = failureOf(unlabelledStore()->remove());
  // A failed read of the active item is reported ahead of a failure to remove the unlabelled one.
  return {activateFirstWithToken(workspaces()), unreadable ? unreadable : notRemoved};
}

std::optional<SignOut> WorkspaceDirectory::removeUnlabelled(const QString& token) {
  auto unlabelled = unlabelledStore();
  auto read = unlabelled->read();
  // An item without a token also compares unequal here, so a sign-in already gone or replaced by a
  // newer one is left as it is.
  if (!read || *read != token) return std::nullopt;
  const auto notRemoved = failureOf(unlabelled->remove());
  if (!activeIsUnlabelled()) return SignOut{activeId(), notRemoved};
  return SignOut{activateFirstWithToken(workspaces()), notRemoved};
}

}  // namespace velmora::kit::accounts
