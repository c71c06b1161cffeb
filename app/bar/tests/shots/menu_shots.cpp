// Pictures of the tray's surfaces for looking at: the menu in each state (with the submenu
// that matters open beside it), the tray icon per phase on a dark and a light panel, and the
// alerts.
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

// One picture to take. `name` becomes the file name once ".png" is added; `openSubmenu` has to
// equal the entry's text exactly, and an empty one draws the menu alone.
struct Shot {
  const char* name;
  MenuInput input;
  QString openSubmenu;  // also drawn, beside the menu
};

// Each shot starts from a fresh copy of this state and sets only the fields it is about, so what
// differs between two pictures comes from those fields.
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

// Takes its input by value, so no other shot's state is touched. The names are chosen to be
// awkward: Qt reads a single "&" in a menu text as a mnemonic mark, and the last name is far too
// long for one line.
MenuInput withProjects(MenuInput input) {
  input.projects = {{"velmora", "~/src/velmora", "/home/u/src/velmora"},
                    {"notes & drafts", "~/notes", "/home/u/notes"},
                    {"a very long repository name that goes on and on past what a menu should hold in one line", "~/src/long",
                     "/home/u/src/long"}};
  return input;
}

std::vector<Shot> shots() {
  std::vector<Shot> all;
  // The number in the title counts the projects that `withProjects` adds. If the two fall out of
  // step, no entry matches and the picture quietly comes out without its submenu.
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
  MenuInput held = withProjects(base());
  held.lastSyncLine = "Last sync just now";
  held.needsSignIn = true;
  held.held = {"Sign in to Acme to sync 5 sessions"};
  all.push_back({"menu-signed-out-held", held, {}});
  MenuInput paused = withProjects(base());
  paused.paused = true;
  paused.pendingFiles = 4;
  paused.launchAtLogin = true;
  all.push_back({"menu-paused", paused, {}});
  // Built without projects, so the title to open counts 0. The summary has to be cleared because
  // `base` sets one, which would not fit a state that has never synced.
  MenuInput none = base();
  none.lastSummary.reset();
  none.lastSyncLine = "Never synced";
  none.projectsError = "could not read the opt-in file: permission denied";
  all.push_back({"menu-no-projects", none, "Synced Projects (0)"});
  MenuInput update = withProjects(base());
  update.offeredVersion = "1.8.0";
  // This title is put together from `base`: the agent with id "claude" is named "Claude Code", and
  // the model is "sonnet". Changing either there means changing the text here.
  all.push_back({"menu-update-offered", update, "Brain Jobs Agent: Claude Code · sonnet"});
  return all;
}

// Looks through the menu's own entries only, not inside submenus. An entry without a submenu is
// passed over even if its text matches; null when nothing does.
QMenu* submenuTitled(QMenu* menu, const QString& title) {
  for (QAction* action : menu->actions())
    if (action->menu() && action->text() == title) return action->menu();
  return nullptr;
}

// The menu, and the submenu beside it at its entry's height, on one picture.
QImage picture(QMenu* menu, const QString& openSubmenu) {
  // Nothing pops the menu up, so it is given the size its entries ask for before it is drawn.
  menu->adjustSize();
  const QPixmap main = menu->grab();
  QMenu* sub = openSubmenu.isEmpty() ? nullptr : submenuTitled(menu, openSubmenu);
  // Covers both an empty title and one that no entry has.
  if (!sub) return main.toImage();
  sub->adjustSize();
  const QPixmap side = sub->grab();
  const int top = menu->actionGeometry(sub->menuAction()).top();
  // The submenu overlaps the menu by 4 pixels, and the picture grows downwards when the submenu
  // reaches lower: a menu 300 high with the entry at 250 and a submenu 100 high gives 350.
  QImage image(main.width() + side.width() - 4, std::max(main.height(), top + side.height()), QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, and the corners beside the shorter of the two are never
  // painted over.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.drawPixmap(0, 0, main);
  painter.drawPixmap(main.width() - 4, top, side);
  return image;
}

// The tray icon in each phase on one panel: above, each pixel of the icon at its size as an
// 8 by 8 block and of the icon at twice it as a 4 by 4 block, to judge the drawing; below,
// both as the panel shows them.
QImage icons(const QColor& panel) {
  using Kind = velmora::kit::sync::SyncPhase::Kind;
  constexpr int margin = 16;
  // A block is 176 by 144 pixels. The sheet is therefore 16 + 3 * 192 = 592 wide and 16 + 2 * 160
  // + 36 + 16 = 388 high, the 36 being the row for the icon at twice its size.
  const QSize block = QSize(22, 18) * 8;
  QImage sheet(margin + 3 * (block.width() + margin), margin + 2 * (block.height() + margin) + 36 + margin,
               QImage::Format_ARGB32);
  sheet.fill(panel);
  QPainter painter(&sheet);  // no smoothing: a block per pixel
  int x = margin;
  for (const Kind kind : {Kind::Idle, Kind::Syncing, Kind::Error}) {
    QImage once = velmora::bar::menuIcon(kind, 1.0);
    QImage twice = velmora::bar::menuIcon(kind, 2.0);
    // Drawing at a point honours an image's pixel ratio, so at a ratio of 2 the larger icon would
    // come out at half its pixels in the bottom row. With 1, one image pixel is one sheet pixel.
    once.setDevicePixelRatio(1.0);
    twice.setDevicePixelRatio(1.0);
    int y = margin;
    painter.drawImage(QRect(QPoint(x, y), block), once);
    y += block.height() + margin;
    painter.drawImage(QRect(QPoint(x, y), block), twice);
    y += block.height() + margin;
    // The small icon is 18 high in a row of 36, so 9 pixels down centres it against the larger
    // one, which starts 22 + 16 = 38 pixels to its right.
    painter.drawImage(QPoint(x, y + 9), once);
    painter.drawImage(QPoint(x + 22 + margin, y), twice);
    x += block.width() + margin;
  }
  return sheet;
}

// The two alerts the sync controller asks: a default change that moves 21 repositories (20
// listed, the rest counted) and the workspace choice among three sign-ins.
QImage alert(const velmora::kit::platform::Question& question) {
  // The box is built and drawn but never run, so no answer is awaited. Polishing comes first, as
  // the style and its fonts decide the size.
  const std::unique_ptr<QMessageBox> box = velmora::bar::DialogPrompter::alertFor(question);
  box->ensurePolished();
  box->adjustSize();
  return box->grab().toImage();
}

QImage defaultChangeAlert() {
  std::vector<velmora::kit::cli::SyncedProject> projects;
  for (int i = 1; i <= 21; ++i) {
    velmora::kit::cli::SyncedProject project;
    // Padded to two digits, so the paths run from project-01 to project-21 with equal length.
    project.path = QStringLiteral("/home/u/src/project-%1").arg(i, 2, 10, QLatin1Char('0'));
    project.effective = QStringLiteral("default");
    projects.push_back(project);
  }
  return alert(velmora::kit::sync_control::defaultChangeQuestion(QStringLiteral("acme"), projects, QStringLiteral("/home/u")));
}

// "R&D Lab" is there for its ampersand, which Qt takes as a mnemonic mark in button texts unless
// it is doubled.
QImage workspaceAlert() {
  const std::vector<velmora::kit::accounts::SavedWorkspace> workspaces{
      {"acme", "Acme"}, {"personal", "Personal"}, {"lab", "R&D Lab"}};
  return alert(velmora::kit::sync_control::workspaceQuestion(QStringLiteral("/home/u/src/velmora"), workspaces,
                                                    QStringLiteral("/home/u")));
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the QApplication, which picks its platform when constructed. A platform
  // already set by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Checked after the QApplication is made, since that removes Qt's own options from the
  // arguments; what is left in argv[1] is the folder.
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  QDir().mkpath(folder.path());
  bool written = true;
  for (const Shot& shot : shots()) {
    // The model reads the state through a reference to this copy, so the copy is declared first
    // and outlives both the model and the renderer.
    MenuInput input = shot.input;
    velmora::kit::tray::TrayMenuModel model([&input] { return input; });
    model.rebuild();
    velmora::bar::MenuRenderer renderer(model);
    // `&=` still makes the call after an earlier failure, so one picture that cannot be written
    // does not stop the others; the exit code then reports it as 1.
    written &= velmora::bar::writePng(picture(renderer.menu(), shot.openSubmenu),
                                      folder.filePath(QString::fromLatin1(shot.name) + ".png"));
  }
  written &= velmora::bar::writePng(icons(QColor("#1e1e1e")), folder.filePath("tray-icons-dark-panel.png"));
  written &= velmora::bar::writePng(icons(QColor("#f0f0f0")), folder.filePath("tray-icons-light-panel.png"));
  written &= velmora::bar::writePng(defaultChangeAlert(), folder.filePath("alert-default-change-21.png"));
  written &= velmora::bar::writePng(workspaceAlert(), folder.filePath("alert-workspace-three.png"));
  return written ? 0 : 1;
}
