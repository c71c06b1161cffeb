#pragma once

#include <QtCore/qobjectdefs.h>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "kit/sync/sync_state.hpp"

// The tray menu as a tree of plain values, built from what the models show at one moment.
namespace velmora::kit::tray {

// What choosing an entry asks for. A switch carries its new value in `on`.
struct MenuCommand {
  Q_GADGET

 public:
  enum class Kind {
    None,
    SyncNow,
    CancelSync,
    SignIn,
    OpenSignInPage,
    CancelSignIn,
    ShowProject,  // argument: the project's path
    RemoveProject,
    AddProject,
    RunnerEnabled,
    RunnerAgent,  // argument: the agent's id
    RunnerModel,  // argument: the model
    CheckAgents,
    OpenWindow,
    OpenWeb,
    OpenSessions,
    Paused,
    LiveSync,
    AutoSync,
    Notifications,
    LaunchAtLogin,
    ChooseCLI,
    ResetCLI,
    OfferedUpdate,
    CheckForUpdates,
    Quit,
  };
  Q_ENUM(Kind)

  Kind kind = Kind::None;
  QString argument;
  bool on = false;
  bool operator==(const MenuCommand&) const = default;
};

// A switch shows a check mark; a choice is one of a run of choices of the same command, of
// which one is chosen (a radio item).
enum class MenuKind { Action, Switch, Choice, Line, Separator, Submenu };

struct MenuItem {
  QString id;  // stable across rebuilds while the entry means the same thing
  MenuKind kind = MenuKind::Action;
  QString label;    // menu-ready: "&" doubled, controls gone, at most 100 characters
  QString toolTip;  // the whole text of a shortened label
  bool enabled = true;
  bool checked = false;
  bool visible = true;  // a hidden entry keeps its place: showing it changes no shape
  QString shortcut;     // the main window's key for the same action ("Ctrl+R"), if it has one
  std::vector<MenuItem> children;
  MenuCommand command;  // for a switch, `on` is the value choosing it sets
  bool operator==(const MenuItem&) const = default;
};
using Menu = std::vector<MenuItem>;

// Same entries, kinds and nesting: a renderer may then update its entries in place.
bool sameShape(const Menu& a, const Menu& b);
// The entry with this id anywhere in the tree, or none.
const MenuItem* findItem(const Menu& menu, const QString& id);

struct MenuProject {
  QString name;
  QString displayPath;
  QString path;
  bool operator==(const MenuProject&) const = default;
};

struct MenuAgent {
  QString id;
  QString title;
  QString subscription;
  QStringList models;
  bool operator==(const MenuAgent&) const = default;
};

// Everything the menu shows, read from the models when it is built.
struct MenuInput {
  sync::SyncPhase phase;
  QString lastSyncLine;
  std::optional<QString> lastSummary;
  std::optional<QString> errorHint;
  // What holds syncing up that is no failure ("Another sync is running").
  std::optional<QString> syncNotice;
  bool paused = false;
  int pendingFiles = 0;
  // What the last sync held back and why, one line per workspace ("Sign in to Acme to sync
  // 5 sessions").
  QStringList held;
  // No sign-in on record, or the last sync held sessions for want of one: "Sign In…" is offered.
  bool needsSignIn = false;
  // Why the sign-in there cannot be used ("Your keyring is locked, …"), and a few words of it
  // ("Keyring locked").
  std::optional<QString> signInProblem;
  std::optional<QString> signInProblemLine;
  bool signingIn = false;
  std::optional<QString> loginCode;  // the prompt's user code once it has arrived
  bool canReopenSignInPage = false;
  std::vector<MenuProject> projects;
  std::optional<QString> projectsError;
  bool webServer = true;  // the server is an http(s) address the browser can open
  bool liveSync = true;
  bool autoSync = false;
  bool notifications = true;
  bool launchAtLogin = false;
  std::optional<QString> launchAtLoginError;
  QString cliPathLabel;
  // Why the settings file is not read or not saved, in a few words (the window says it in full).
  std::optional<QString> settingsProblem;
  std::optional<QString> offeredVersion;
  bool updateCheckEnabled = true;

  bool runnerEnabled = false;
  QStringList runnerLines;
  std::optional<QString> routeError;
  std::vector<MenuAgent> agents;  // in menu order
  QString agentId;
  QString model;
  std::optional<QString> agentSummary;  // the current agent's state, when known
  std::optional<QString> agentsError;
};

// One line of what holds syncing up or what it waits for. The menu shows each below the last
// sync, a warning marked "⚠︎ "; the icon's tooltip says the same lines.
struct StateLine {
  QString id;  // the menu entry's
  QString text;
  bool warning = false;
  bool operator==(const StateLine&) const = default;
};

// In this order: the sync error and what to do about it, or what else holds syncing up, why the
// sign-in cannot be used (unless the error says it), the settings file's problem, "Sync is
// paused" or the sessions being watched, the sessions the last sync held, and "Not signed in"
// when a sign-in is wanted and nothing before says so.
std::vector<StateLine> stateLines(const MenuInput& input);

// The icon's tooltip, one shape in every state: "Velmora — " and the state in a few words
// ("syncing", "keyring locked", "sync error", "not signed in", "paused", "ready") on its first
// line, ours alone (so a tray that shows one line, or guesses at markup from it, still reads the
// state); then, one plain line each, "Syncing…" while a run goes on, the state lines, and the
// last sync (so a tray that shows only what follows the first line reads them too).
QString trayToolTip(const MenuInput& input);

Menu buildMenu(const MenuInput& input);

}  // namespace velmora::kit::tray
