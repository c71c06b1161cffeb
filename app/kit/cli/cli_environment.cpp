/*
 * Builds the variables a velmora child starts with, from the app's own environment and a workspace
 * directory. A handoff first collects the default id, address and tokens from the directory;
 * `make` then lays the handoff's variables over a copy of the base map and completes PATH. The
 * handoff is optional: with one, inherited tokens are replaced, and without one they pass through.
 * `endWithThisProcess` has to come after `make`, which erases the variable it sets. `tokenProblem`
 * inspects a finished map and changes nothing.
 */
#include "kit/cli/cli_environment.hpp"

#include <QDir>
#include <QProcessEnvironment>
#include <QUrl>

#include <unistd.h>

#include <velmora_token_vars/token_vars.hpp>

#include "kit/accounts/keychain_token_store.hpp"
#include "kit/accounts/workspace_directory.hpp"

namespace velmora::kit::cli {
namespace {

namespace names = velmora_token_vars;

QString name(const char* text) { return QString::fromLatin1(text); }

// The part common to all three ways of building a handoff: the default id and the address, with
// both token fields still empty.
CLITokenHandoff switchesOf(const accounts::WorkspaceDirectory& directory) {
  CLITokenHandoff handoff;
  handoff.defaultWorkspaceId = directory.defaultId();
  handoff.apiURL = accounts::KeychainTokenStore::account(directory.baseURL());
  return handoff;
}

// Either token read can fail, and the first failure is returned in place of a partly filled
// handoff. Without `withWorkspaces` the list stays empty, so `make` then sets the multi-workspace
// switch only if a default id is present.
accounts::TokenResult<CLITokenHandoff> handoffOf(const accounts::WorkspaceDirectory& directory, bool withWorkspaces) {
  CLITokenHandoff handoff = switchesOf(directory);
  auto defaultToken = directory.defaultToken();
  if (!defaultToken) return std::unexpected(defaultToken.error());
  handoff.defaultToken = std::move(*defaultToken);
  if (withWorkspaces) {
    auto tokens = directory.signedInTokens();
    if (!tokens) return std::unexpected(tokens.error());
    handoff.workspaces = std::move(*tokens);
  }
  return handoff;
}

// The folders agent programs are usually installed in, searched after the inherited PATH.
QStringList standardFolders(const Environment& base) {
  // HOME comes from the environment being built on, so the child's PATH agrees with the HOME it
  // receives. An empty HOME counts as absent.
  const auto inherited = base.find(QStringLiteral("HOME"));
  const QString home = inherited == base.end() || inherited->second.isEmpty() ? QDir::homePath() : inherited->second;
  return {home + QStringLiteral("/.local/bin"), QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin"),
          QStringLiteral("/bin"), QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};
}

}  // namespace

accounts::TokenResult<CLITokenHandoff> CLITokenHandoff::fromDirectory(const accounts::WorkspaceDirectory& directory) {
  return handoffOf(directory, true);
}

accounts::TokenResult<CLITokenHandoff> CLITokenHandoff::defaultOnly(const accounts::WorkspaceDirectory& directory) {
  return handoffOf(directory, false);
}

CLITokenHandoff CLITokenHandoff::withoutTokens(const accounts::WorkspaceDirectory& directory) {
  CLITokenHandoff handoff = switchesOf(directory);
  // Each id is kept with an empty token: `variables` emits nothing for it, yet the non-empty list
  // still makes `make` set the multi-workspace switch.
  for (const accounts::SavedWorkspace& w : directory.workspaces()) handoff.workspaces.push_back({w.id, QString()});
  return handoff;
}

Environment CLITokenHandoff::variables() const {
  Environment variables;
  if (defaultToken && !defaultToken->isEmpty()) {
    variables[name(names::kTokenVar)] = *defaultToken;
    // The default id is named only along with a default token; an id without one adds no variable.
    if (defaultWorkspaceId && !defaultWorkspaceId->isEmpty()) {
      variables[name(names::kDefaultWorkspaceVar)] = *defaultWorkspaceId;
    }
  }
  // Different ids can map to one variable: "a-b" and "a_b" both give VELMORA_TOKEN_A_B. Grouping
  // first lets a clash be seen before anything is written, where direct assignment would let the
  // last token win under an ambiguous name.
  std::map<QString, std::vector<const accounts::WorkspaceToken*>> groups;
  for (const accounts::WorkspaceToken& workspace : workspaces) {
    groups[CLIEnvironment::workspaceVariable(workspace.id)].push_back(&workspace);
  }
  for (const auto& [variable, members] : groups) {
    // An entry with an empty token still counts towards a clash, so it also holds back the token
    // of the other member of its group.
    if (members.size() == 1 && !members.front()->token.isEmpty()) variables[variable] = members.front()->token;
  }
  return variables;
}

QString CLITokenHandoff::description() const {
  const auto count = workspaces.size();
  return QStringLiteral("CLITokenHandoff(%1 workspace%2, tokens redacted)")
      .arg(count)
      .arg(count == 1 ? QString() : QStringLiteral("s"));
}

namespace CLIEnvironment {

QString defaultAPIURL() { return QStringLiteral(VELMORA_DEFAULT_API_URL); }

QString workspaceVariable(const QString& workspaceId) {
  return QString::fromStdString(names::workspace_variable(workspaceId.toStdString()));
}

Environment make(const Environment& base, const QString& apiURL, const std::optional<CLITokenHandoff>& handoff) {
  Environment environment = base;
  // Inherited, it would name the app's own parent: only `endWithThisProcess` names one.
  environment.erase(name(names::kParentPidVar));
  const QString apiVariable = name(names::kApiUrlVar);
  // Inherited token variables must go before the handoff's are written, or the erasure would take
  // the new ones too. With no handoff, only a missing or empty address is filled in.
  if (handoff) {
    std::erase_if(environment, [](const auto& entry) { return names::is_token_variable(entry.first.toStdString()); });
    for (const auto& [variable, value] : handoff->variables()) environment[variable] = value;
    environment[name(names::kNoKeychainVar)] = QStringLiteral("1");
    if (handoff->defaultWorkspaceId || !handoff->workspaces.empty()) {
      environment[name(names::kMultiWorkspaceVar)] = QStringLiteral("1");
    } else {
      // An inherited switch would otherwise survive in a run that has neither a default id nor
      // listed workspaces.
      environment.erase(name(names::kMultiWorkspaceVar));
    }
    environment[apiVariable] = handoff->apiURL.value_or(apiURL);
  } else if (const auto it = environment.find(apiVariable); it == environment.end() || it->second.isEmpty()) {
    environment[apiVariable] = apiURL;  // `login` keeps what it inherits, tokens included
  }
  const auto inherited = environment.find(QStringLiteral("PATH"));
  // Empty pieces are dropped; in a PATH search they would stand for the current folder.
  QStringList path = inherited == environment.end() ? QStringList()
                                                    : inherited->second.split(u':', Qt::SkipEmptyParts);
  for (const QString& folder : standardFolders(base)) {
    // Folders are compared as text, so an inherited "/bin/" does not stop "/bin" from being added.
    // Inherited entries keep their order and come first.
    if (!path.contains(folder)) path << folder;
  }
  environment[QStringLiteral("PATH")] = path.join(u':');
  return environment;
}

Environment current() {
  const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
  Environment environment;
  for (const QString& key : system.keys()) environment[key] = system.value(key);
  return environment;
}

void endWithThisProcess(Environment& environment) {
  if (::gettid() != ::getpid()) return;
  environment[name(names::kParentPidVar)] = QString::number(::getpid());
}

std::optional<QString> tokenProblem(const Environment& environment) {
  for (const auto& [variable, value] : environment) {
    // A value of exactly `longestToken` passes. The length is compared first, so names are
    // converted and tested only for oversized values.
    if (value.size() > accounts::longestToken && names::is_token_variable(variable.toStdString())) {
      return QString::fromUtf8("a saved sign-in token is longer than 16 KiB \u2014 sign out of that workspace and sign in again");
    }
  }
  return std::nullopt;
}

}  // namespace CLIEnvironment
}  // namespace velmora::kit::cli
