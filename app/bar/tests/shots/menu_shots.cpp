// Pictures of the tray's surfaces for looking at: the menu in each state (with the submenu
// that matters open beside it), the tray icon per phase in both inks, and the alerts.
// Usage: velmora_bar_menu_shots <folder>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <memory>
#include <vector>

#include "kit/sync_control/default_change.hpp"
#include "kit/sync_control/opt_in_commands.hpp"
#include "kit/tray/tray_menu_model.hpp"
#include "platform/dialog_prompter.hpp"
#include "shell/menu_icon.hpp"
#include "shell/menu_renderer.hpp"
#include "shell/snapshot.hpp"

namespace {

using velmora::kit::tray::MenuInput;

struct Shot {
  const char* name;
  MenuInput input;
  QString openSubmenu;  // also drawn, beside the menu
};

MenuInput base() {
  MenuInput input;
  input.lastSyncLine = "Last sync: 4 minutes ago";
  input.lastSummary = "Synced 3 sessions · 1 skipped";
  input.cliPathLabel = "CLI: ~/.local/bin/velmora";
  input.agents = {{"claude", "Claude Code", "Claude subscription", {"sonnet", "opus", "haiku", "sonnet[1m]"}},
                  {"codex", "Codex", "ChatGPT subscription", {"gpt-5", "gpt-5-codex", "o3", "o4-mini", "gpt-4.1"}}};
  input.agentId = "claude";
  input.model = "sonnet";
  return input;
}

MenuInput withProjects(MenuInput input) {
  input.projects = {{"velmora", "~/src/velmora", "/home/u/src/velmora"},
                    {"notes & drafts", "~/notes", "/home/u/notes"},
                    {"a very long repository name that goes on and on past what a menu should hold in one line", "~/src/long",
                     "/home/u/src/long"}};
  return input;
}

std::vector<Shot> shots() {
  std::vector<Shot> all;
  all.push_back({"menu-idle-projects", withProjects(base()), "Synced Projects (3)"});
  MenuInput syncing = withProjects(base());
  syncing.phase = velmora::kit::sync::SyncPhase::syncing();
  syncing.pendingFiles = 2;
  syncing.runnerEnabled = true;
  syncing.runnerLines = {"Brain jobs: running", "Last job: 2 minutes ago"};
  all.push_back({"menu-syncing", syncing, {}});
  MenuInput error = withProjects(base());
  error.phase = velmora::kit::sync::SyncPhase::error("the opt-in file was written by a newer velmora (version 3)");
  error.errorHint = "Update velmora to read it — run: velmora update";
  all.push_back({"menu-error-hint", error, {}});
  MenuInput code = base();
  code.needsSignIn = true;
  code.signingIn = true;
  code.loginCode = "WDJB-MJHT";
  code.canReopenSignInPage = true;
  all.push_back({"menu-code-shown", code, {}});
  MenuInput paused = withProjects(base());
  paused.paused = true;
  paused.pendingFiles = 4;
  paused.launchAtLogin = true;
  all.push_back({"menu-paused", paused, {}});
  MenuInput none = base();
  none.lastSummary.reset();
  none.lastSyncLine = "Never synced";
  none.projectsError = "could not read the opt-in file: permission denied";
  all.push_back({"menu-no-projects", none, "Synced Projects (0)"});
  MenuInput update = withProjects(base());
  update.offeredVersion = "1.8.0";
  all.push_back({"menu-update-offered", update, "Brain Jobs Agent: Claude Code · sonnet"});
  return all;
}

QMenu* submenuTitled(QMenu* menu, const QString& title) {
  for (QAction* action : menu->actions())
    if (action->menu() && action->text() == title) return action->menu();
  return nullptr;
}

// The menu, and the submenu beside it at its entry's height, on one picture.
QImage picture(QMenu* menu, const QString& openSubmenu) {
  menu->adjustSize();
  const QPixmap main = menu->grab();
  QMenu* sub = openSubmenu.isEmpty() ? nullptr : submenuTitled(menu, openSubmenu);
  if (!sub) return main.toImage();
  sub->adjustSize();
  const QPixmap side = sub->grab();
  const int top = menu->actionGeometry(sub->menuAction()).top();
  QImage image(main.width() + side.width() - 4, std::max(main.height(), top + side.height()), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.drawPixmap(0, 0, main);
  painter.drawPixmap(main.width() - 4, top, side);
  return image;
}

QImage icons() {
  using Kind = velmora::kit::sync::SyncPhase::Kind;
  const QColor inks[] = {QColor("#e9f0f0"), QColor("#101d21")};
  const QColor backgrounds[] = {QColor("#1e2426"), QColor("#f2f4f4")};
  constexpr int scale = 8;  // each icon pixel as a block, to judge the drawing
  QImage sheet(3 * (22 * scale + 16) + 16, 2 * (18 * scale + 16) + 16, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  for (int row = 0; row < 2; ++row) {
    int column = 0;
    for (const Kind kind : {Kind::Idle, Kind::Syncing, Kind::Error}) {
      const QImage icon = velmora::bar::menuIcon(kind, inks[row], 1.0);
      const QRect target(16 + column * (22 * scale + 16), 16 + row * (18 * scale + 16), 22 * scale, 18 * scale);
      painter.fillRect(target, backgrounds[row]);
      painter.drawImage(target, icon);
      ++column;
    }
  }
  return sheet;
}

// The two alerts the sync controller asks: a default change that moves 21 repositories (20
// listed, the rest counted) and the workspace choice among three sign-ins.
QImage alert(const velmora::kit::platform::Question& question) {
  const std::unique_ptr<QMessageBox> box = velmora::bar::DialogPrompter::alertFor(question);
  box->ensurePolished();
  box->adjustSize();
  return box->grab().toImage();
}

QImage defaultChangeAlert() {
  std::vector<velmora::kit::cli::SyncedProject> projects;
  for (int i = 1; i <= 21; ++i) {
    velmora::kit::cli::SyncedProject project;
    project.path = QStringLiteral("/home/u/src/project-%1").arg(i, 2, 10, QLatin1Char('0'));
    project.effective = QStringLiteral("default");
    projects.push_back(project);
  }
  return alert(velmora::kit::sync_control::defaultChangeQuestion(QStringLiteral("acme"), projects, QStringLiteral("/home/u")));
}

QImage workspaceAlert() {
  const std::vector<velmora::kit::accounts::SavedWorkspace> workspaces{
      {"acme", "Acme"}, {"personal", "Personal"}, {"lab", "R&D Lab"}};
  return alert(velmora::kit::sync_control::workspaceQuestion(QStringLiteral("/home/u/src/velmora"), workspaces,
                                                    QStringLiteral("/home/u")));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  QDir().mkpath(folder.path());
  bool written = true;
  for (const Shot& shot : shots()) {
    MenuInput input = shot.input;
    velmora::kit::tray::TrayMenuModel model([&input] { return input; });
    model.rebuild();
    velmora::bar::MenuRenderer renderer(model);
    written &= velmora::bar::writePng(picture(renderer.menu(), shot.openSubmenu),
                                      folder.filePath(QString::fromLatin1(shot.name) + ".png"));
  }
  written &= velmora::bar::writePng(icons(), folder.filePath("tray-icons.png"));
  written &= velmora::bar::writePng(defaultChangeAlert(), folder.filePath("alert-default-change-21.png"));
  written &= velmora::bar::writePng(workspaceAlert(), folder.filePath("alert-workspace-three.png"));
  return written ? 0 : 1;
}
