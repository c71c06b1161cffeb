/*
 * Builds the tray icon's menu and tooltip as plain data from one MenuInput. buildMenu lists the
 * entries in display order through small helpers that fit each text for a menu and attach the
 * command an entry stands for. Menu and tooltip both take their status texts from stateLines, and
 * the tooltip puts a short headline on top. Nothing is kept between calls; built menus can be
 * compared by shape and searched by id.
 */
#include "kit/tray/tray_menu.hpp"

#include <algorithm>

#include "kit/navigation/shortcuts.hpp"
#include "kit/tray/menu_text.hpp"

namespace velmora::kit::tray {
namespace {

using Kind = MenuCommand::Kind;

// U+FE0E asks for the plain text form of the sign rather than a coloured emoji.
const QString warning = QStringLiteral("\u26A0\uFE0E ");
constexpr qsizetype toolTipLineLimit = 200;

// Base of every labelled entry. Callers pass raw text: menuText doubles "&" and cuts long labels,
// so text escaped beforehand would show doubled signs.
MenuItem entry(QString id, MenuKind kind, const QString& text) {
  MenuItem item;
  item.id = std::move(id);
  item.kind = kind;
  const MenuText shown = menuText(text);
  item.label = shown.label;
  item.toolTip = shown.toolTip;
  return item;
}

MenuItem action(QString id, const QString& text, Kind kind, QString argument = {}, bool enabled = true) {
  MenuItem item = entry(std::move(id), MenuKind::Action, text);
  item.command = {kind, std::move(argument), false};
  item.enabled = enabled;
  return item;
}

// The command carries the state to set, not the present one: a checked switch sends false. It is
// fixed when the menu is built, so an item built before a change still holds the old target.
MenuItem toggle(QString id, const QString& text, Kind kind, bool checked) {
  MenuItem item = entry(std::move(id), MenuKind::Switch, text);
  item.checked = checked;
  item.command = {kind, {}, !checked};
  return item;
}

// A choice among several; choosing the chosen one again changes nothing.
MenuItem choice(QString id, const QString& text, Kind kind, QString argument, bool checked) {
  MenuItem item = entry(std::move(id), MenuKind::Choice, text);
  item.checked = checked;
  item.command = {kind, std::move(argument), true};
  return item;
}

MenuItem line(QString id, const QString& text) {
  MenuItem item = entry(std::move(id), MenuKind::Line, text);
  item.enabled = false;
  return item;
}

// Bypasses entry, as it has no text, but still needs an id for sameShape and findItem.
MenuItem separator(QString id) {
  MenuItem item;
  item.id = std::move(id);
  item.kind = MenuKind::Separator;
  item.enabled = false;
  return item;
}

MenuItem submenu(QString id, const QString& text, Menu children) {
  MenuItem item = entry(std::move(id), MenuKind::Submenu, text);
  item.children = std::move(children);
  return item;
}

void addSyncLines(Menu& menu, const MenuInput& in) {
  const bool syncing = in.phase.kind == sync::SyncPhase::Kind::Syncing;
  MenuItem syncNow = action(QStringLiteral("sync-now"),
                            syncing ? QStringLiteral("Syncing…") : QStringLiteral("Sync Now"), Kind::SyncNow, {},
                            !syncing);
  syncNow.shortcut = window::shortcutText(window::WindowKey::SyncNow);
  menu.push_back(std::move(syncNow));
  MenuItem cancel = action(QStringLiteral("sync-cancel"), QStringLiteral("Cancel Sync"), Kind::CancelSync, {}, syncing);
  // Cancel Sync stays in the menu and is only hidden, so these two entries keep their ids and
  // kinds when a sync starts or ends.
  cancel.visible = syncing;
  menu.push_back(std::move(cancel));
  menu.push_back(line(QStringLiteral("last-sync"), in.lastSyncLine));
  if (in.lastSummary) menu.push_back(line(QStringLiteral("summary"), *in.lastSummary));
  for (const StateLine& state : stateLines(in)) {
    // The sign is added for the menu only; the tooltip uses the same lines without it.
    menu.push_back(line(state.id, state.warning ? warning + state.text : state.text));
  }
}

// A sign-in under way wins over needsSignIn, so Sign In is never offered beside Cancel Sign-in.
// Until there is a code only the starting line and the cancel entry show; reopening the page needs
// both a code and canReopenSignInPage. With neither flag set nothing is added.
void addSignIn(Menu& menu, const MenuInput& in) {
  if (in.signingIn) {
    if (in.loginCode) {
      menu.push_back(line(QStringLiteral("sign-in-code"), QStringLiteral("Enter code %1 in the browser").arg(*in.loginCode)));
      if (in.canReopenSignInPage) {
        menu.push_back(action(QStringLiteral("sign-in-page"), QStringLiteral("Open Sign-in Page Again"),
                              Kind::OpenSignInPage));
      }
    } else {
      menu.push_back(line(QStringLiteral("sign-in-starting"), QStringLiteral("Starting sign-in…")));
    }
    menu.push_back(action(QStringLiteral("sign-in-cancel"), QStringLiteral("Cancel Sign-in"), Kind::CancelSignIn));
  } else if (in.needsSignIn) {
    menu.push_back(action(QStringLiteral("sign-in"), QStringLiteral("Sign In…"), Kind::SignIn));
  }
}

MenuItem projectsMenu(const MenuInput& in) {
  Menu children;
  if (in.projects.empty()) children.push_back(line(QStringLiteral("projects-none"), QStringLiteral("No repositories opted in")));
  for (const MenuProject& project : in.projects) {
    // Built from the path, so two projects with the same name keep separate ids; the entries
    // inside extend it, as in "project:/r/a:show".
    const QString id = QStringLiteral("project:") + project.path;
    children.push_back(submenu(id, project.name,
                               {line(id + QStringLiteral(":path"), project.displayPath),
                                action(id + QStringLiteral(":show"), QStringLiteral("Show in File Manager"),
                                       Kind::ShowProject, project.path),
                                action(id + QStringLiteral(":remove"), QStringLiteral("Remove"), Kind::RemoveProject,
                                       project.path)}));
  }
  if (in.projectsError) {
    children.push_back(separator(QStringLiteral("projects-error-separator")));
    children.push_back(line(QStringLiteral("projects-error"), warning + *in.projectsError));
  }
  return submenu(QStringLiteral("projects"),
                 QStringLiteral("Synced Projects (%1)").arg(static_cast<qsizetype>(in.projects.size())),
                 std::move(children));
}

// Points into in.agents, so the result lives no longer than the input; null when the chosen id
// isn't listed.
const MenuAgent* currentAgent(const MenuInput& in) {
  for (const MenuAgent& agent : in.agents) {
    if (agent.id == in.agentId) return &agent;
  }
  return nullptr;
}

void addRunner(Menu& menu, const MenuInput& in) {
  menu.push_back(toggle(QStringLiteral("runner-enabled"), QStringLiteral("Run Brain Jobs with My Subscription"),
                        Kind::RunnerEnabled, in.runnerEnabled));
  // Job lines and the route error show only while the runner is on; the agent submenu is built
  // either way, so agent and model can be chosen beforehand.
  if (in.runnerEnabled) {
    for (qsizetype i = 0; i < in.runnerLines.size(); ++i) {
      // Ids number the lines by position: new text in a line keeps the menu's shape, one line more
      // or fewer changes it.
      menu.push_back(line(QStringLiteral("runner-line:%1").arg(i), in.runnerLines[i]));
    }
    if (in.routeError) menu.push_back(line(QStringLiteral("runner-route-error"), warning + *in.routeError));
  }
  const MenuAgent* agent = currentAgent(in);
  // An agent that isn't listed is shown by its id. It has no models to offer either, so the custom
  // entry below is then the only one.
  const QString title = agent ? agent->title : in.agentId;
  Menu children;
  children.push_back(line(QStringLiteral("runner-agent-heading"), QStringLiteral("Agent")));
  for (const MenuAgent& each : in.agents) {
    children.push_back(choice(QStringLiteral("runner-agent:") + each.id,
                              QStringLiteral("%1 (%2)").arg(each.title, each.subscription), Kind::RunnerAgent, each.id,
                              each.id == in.agentId));
  }
  children.push_back(line(QStringLiteral("runner-model-heading"), QStringLiteral("Model")));
  const QStringList models = agent ? agent->models : QStringList();
  for (const QString& model : models) {
    children.push_back(choice(QStringLiteral("runner-model:") + model, model, Kind::RunnerModel, model, model == in.model));
  }
  // Keeps the model in use visible and checked when the agent doesn't list it. With models a and b
  // and in.model c, the entries are a, b and a checked "c (custom)"; an unlisted empty model reads
  // "CLI default (custom)".
  if (!models.contains(in.model)) {
    const QString name = in.model.isEmpty() ? QStringLiteral("CLI default") : in.model;
    children.push_back(choice(QStringLiteral("runner-model-custom"), name + QStringLiteral(" (custom)"), Kind::RunnerModel,
                              in.model, true));
  }
  children.push_back(separator(QStringLiteral("runner-agent-separator")));
  if (in.agentSummary) {
    children.push_back(line(QStringLiteral("runner-agent-state"), title + QStringLiteral(": ") + *in.agentSummary));
  } else if (in.agentsError) {
    children.push_back(line(QStringLiteral("runner-agent-state"), warning + *in.agentsError));
  }
  children.push_back(action(QStringLiteral("runner-check-agents"), QStringLiteral("Check Agents Again"), Kind::CheckAgents));
  const QString model = in.model.isEmpty() ? QStringLiteral("default") : in.model;
  // Both values go in with one arg call, which doesn't rescan what it inserts; chained calls would
  // replace a "%2" inside the title.
  menu.push_back(submenu(QStringLiteral("runner-agent-menu"),
                         QStringLiteral("Brain Jobs Agent: %1 \u00B7 %2").arg(title, model), std::move(children)));
}

// Goes into submenus through sameShape. Labels, tooltips, commands and the checked, enabled and
// visible flags aren't compared, so menus of one shape may still differ in all of these.
bool sameShapeItem(const MenuItem& a, const MenuItem& b) {
  return a.id == b.id && a.kind == b.kind && sameShape(a.children, b.children);
}

}  // namespace

// The four-iterator form also compares lengths, so a menu that is only the start of the other
// doesn't match.
bool sameShape(const Menu& a, const Menu& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameShapeItem);
}

// Goes depth first, an entry before its children, and the first match wins, so ids have to be
// unique over the whole tree. The pointer leads into the given menu and is good only until that
// menu changes or ends; null means no such id.
const MenuItem* findItem(const Menu& menu, const QString& id) {
  for (const MenuItem& item : menu) {
    if (item.id == id) return &item;
    if (const MenuItem* inner = findItem(item.children, id)) return inner;
  }
  return nullptr;
}

// Lines come out in the order menu and tooltip show them, a sync failure first. A true third value
// marks a warning, which adds the sign in the menu and can turn the headline to "needs attention".
std::vector<StateLine> stateLines(const MenuInput& in) {
  std::vector<StateLine> lines;
  const bool failed = in.phase.kind == sync::SyncPhase::Kind::Error;
  if (failed) {
    lines.push_back({QStringLiteral("error"), in.phase.message, true});
    if (in.errorHint) lines.push_back({QStringLiteral("error-hint"), *in.errorHint});
  }
  if (in.syncNotice) lines.push_back({QStringLiteral("sync-notice"), *in.syncNotice});
  // If the sync failed with this very message, the error line has already said it; texts that
  // differ at all are both shown.
  if (in.signInProblem && !(failed && in.phase.message == *in.signInProblem)) {
    lines.push_back({QStringLiteral("sign-in-problem"), *in.signInProblem, true});
  }
  if (in.settingsProblem) lines.push_back({QStringLiteral("settings-problem"), *in.settingsProblem, true});
  // Pausing replaces the count of active sessions. Both lines use the id "watching", so going from
  // one to the other keeps the shape.
  if (in.paused) {
    lines.push_back({QStringLiteral("watching"), QStringLiteral("Sync is paused")});
  } else if (in.pendingFiles > 0) {
    lines.push_back({QStringLiteral("watching"), QStringLiteral("Watching %1 active session%2")
                                                     .arg(in.pendingFiles)
                                                     .arg(in.pendingFiles == 1 ? "" : "s")});
  }
  for (qsizetype i = 0; i < in.held.size(); ++i) {
    lines.push_back({QStringLiteral("held:%1").arg(i), in.held[i], true});
  }
  // A sign-in under way says so in its own entries; a failure or a held line already asks for one.
  if (in.needsSignIn && !in.signingIn && !failed && in.held.isEmpty()) {
    lines.push_back({QStringLiteral("signed-out"), QStringLiteral("Not signed in")});
  }
  return lines;
}

namespace {

// The state in a few words, for the tooltip's first line.
QString headline(const MenuInput& in, const std::vector<StateLine>& lines) {
  // The first match wins, so the order of these checks is their ranking; a running sync comes
  // before every problem.
  if (in.phase.kind == sync::SyncPhase::Kind::Syncing) return QStringLiteral("syncing");
  // What stops every sync comes before the failure it caused.
  if (in.signInProblemLine) return in.signInProblemLine->toLower();
  if (in.phase.kind == sync::SyncPhase::Kind::Error) return QStringLiteral("sync error");
  // Another program's sync of the same sessions: this one waits for it, which is no fault.
  if (in.syncNotice) return QStringLiteral("another sync is running");
  if (in.signingIn) return QStringLiteral("signing in");
  if (in.needsSignIn) return QStringLiteral("not signed in");
  // Catches warnings not named above, such as a settings problem or a held line; standing before
  // the paused check, it keeps a pause from hiding them.
  if (std::ranges::any_of(lines, &StateLine::warning)) return QStringLiteral("needs attention");
  if (in.paused) return QStringLiteral("paused");
  return QStringLiteral("ready");
}

}  // namespace

QString trayToolTip(const MenuInput& in) {
  const std::vector<StateLine> states = stateLines(in);
  QStringList lines{QStringLiteral("Velmora \u2014 ") + headline(in, states)};
  if (in.phase.kind == sync::SyncPhase::Kind::Syncing) lines << QStringLiteral("Syncing\u2026");
  // A line break separates the tooltip's entries, so breaks inside a state text must become spaces
  // first; oneLine does that and cuts the text at 200 characters.
  for (const StateLine& state : states) lines << oneLine(state.text, toolTipLineLimit);
  if (!in.lastSyncLine.isEmpty()) lines << in.lastSyncLine;
  return lines.join(u'\n');
}

// Entries that come and go with the input, such as errors, sign-in steps or an offered version,
// change the menu's shape. Those that depend on a setting or on the web server stay in place and
// only change their checked or enabled flag.
Menu buildMenu(const MenuInput& in) {
  Menu menu;
  addSyncLines(menu, in);
  addSignIn(menu, in);
  menu.push_back(separator(QStringLiteral("separator-sync")));
  menu.push_back(projectsMenu(in));
  menu.push_back(action(QStringLiteral("add-project"), QStringLiteral("Add Project…"), Kind::AddProject));
  menu.push_back(separator(QStringLiteral("separator-projects")));
  addRunner(menu, in);
  menu.push_back(separator(QStringLiteral("separator-runner")));
  menu.push_back(action(QStringLiteral("open-window"), QStringLiteral("Open Velmora Window…"), Kind::OpenWindow));
  menu.push_back(action(QStringLiteral("open-web"), QStringLiteral("Open Velmora"), Kind::OpenWeb, {}, in.webServer));
  menu.push_back(
      action(QStringLiteral("open-sessions"), QStringLiteral("Agent Sessions"), Kind::OpenSessions, {}, in.webServer));
  menu.push_back(separator(QStringLiteral("separator-open")));
  menu.push_back(toggle(QStringLiteral("pause"), QStringLiteral("Pause Syncing"), Kind::Paused, in.paused));
  menu.push_back(toggle(QStringLiteral("live-sync"), QStringLiteral("Live Sync (When a Session Goes Quiet)"),
                        Kind::LiveSync, in.liveSync));
  menu.push_back(toggle(QStringLiteral("auto-sync"), QStringLiteral("Sync Automatically Every 15 Min"), Kind::AutoSync,
                        in.autoSync));
  menu.push_back(toggle(QStringLiteral("notifications"), QStringLiteral("Notifications"), Kind::Notifications,
                        in.notifications));
  menu.push_back(toggle(QStringLiteral("launch-at-login"), QStringLiteral("Launch at Login"), Kind::LaunchAtLogin,
                        in.launchAtLogin));
  if (in.launchAtLoginError) {
    menu.push_back(line(QStringLiteral("launch-at-login-error"), warning + *in.launchAtLoginError));
  }
  menu.push_back(submenu(QStringLiteral("cli"), QStringLiteral("CLI"),
                         {line(QStringLiteral("cli-path"), in.cliPathLabel),
                          action(QStringLiteral("cli-choose"), QStringLiteral("Choose CLI…"), Kind::ChooseCLI),
                          action(QStringLiteral("cli-reset"), QStringLiteral("Use Default Location"), Kind::ResetCLI)}));
  menu.push_back(separator(QStringLiteral("separator-settings")));
  if (in.offeredVersion) {
    menu.push_back(action(QStringLiteral("update-offered"), QStringLiteral("Update to %1…").arg(*in.offeredVersion),
                          Kind::OfferedUpdate));
  }
  menu.push_back(action(QStringLiteral("check-updates"), QStringLiteral("Check for Updates…"), Kind::CheckForUpdates, {},
                        in.updateCheckEnabled));
  menu.push_back(separator(QStringLiteral("separator-quit")));
  MenuItem quit = action(QStringLiteral("quit"), QStringLiteral("Quit Velmora"), Kind::Quit);
  quit.shortcut = window::shortcutText(window::WindowKey::Quit);
  menu.push_back(std::move(quit));
  return menu;
}

}  // namespace velmora::kit::tray
