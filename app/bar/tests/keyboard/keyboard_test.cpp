// The whole app with the keyboard alone, over the canned answers and home folder of the
// outside-text test: on every page, in the dark and the light look, Tab walks the window in the
// order the eye reads it (the window's menu, the pages, the account, syncing, then the page's
// toolbar and content), every stop draws its focus ring, every button answers Return as it
// answers Space, and the arrow keys walk the pages without the page taking the keyboard. The
// window's menu shows the window's keys, a confirmation opens on Cancel, and the keyboard comes
// back where it was when a menu or a confirmation closes.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "item_named.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "kit/navigation/destination.hpp"
#include "kit/navigation/router.hpp"
#include "kit/tray/tray_menu_model.hpp"
#include "outside/hostile_home.hpp"
#include "shell/app_shell.hpp"
#include "shell/app_state.hpp"
#include "shell/launch_options.hpp"
#include "whole_app.hpp"

Q_IMPORT_QML_PLUGIN(Velmora_BarPlugin)

namespace velmora::bar {
namespace {

using kit::window::Destination;
using testing::named;

testing::HostileHome* home = nullptr;

// The app, made once for all the walks.
struct App {
  LaunchOptions options = LaunchOptions::parse(
      {QStringLiteral("VelmoraBar"), QStringLiteral("--api-fixtures"), home->fixtures(),
       QStringLiteral("--select-first"), QStringLiteral("--open-page"), QStringLiteral("plan")});
  AppState state{options, {}};
  AppShell shell{state, options};
  QQuickWindow* window = testing::shownWindow();
};

std::string nameOf(const QQuickItem* item) {
  if (!item) return "(none)";
  QString name = item->objectName();
  for (const QQuickItem* up = item->parentItem(); name.isEmpty() && up; up = up->parentItem())
    if (!up->objectName().isEmpty()) name = QStringLiteral("in ") + up->objectName();
  return (QString::fromLatin1(item->metaObject()->className()) + u' ' + name).toStdString();
}

QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// The items Tab stops at, in order, from the window's start round to it again; the chain as
// Qt keeps it, without moving the focus.
QList<QQuickItem*> chain(QQuickWindow* window) {
  QList<QQuickItem*> stops;
  QQuickItem* start = window->contentItem();
  for (QQuickItem* item = start->nextItemInFocusChain(true); item && item != start && stops.size() < 200;
       item = item->nextItemInFocusChain(true)) {
    if (stops.contains(item)) break;
    stops << item;
  }
  return stops;
}

// The page is in once the window's stops stay the same for a while.
void settle(QQuickWindow* window) {
  QList<QQuickItem*> last;
  int same = 0;
  QTest::qWaitFor(
      [&] {
        const QList<QQuickItem*> now = chain(window);
        same = now == last ? same + 1 : 0;
        last = now;
        return same >= 4;
      },
      20000);
}

// Whether the pictures differ inside `area`.
bool differs(const QImage& a, const QImage& b, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return true;
  return false;
}

// Where a stop's focus shows: the item, its frame and its ring (a field's frame lies 8 pixels
// round its input, the ring 3 beyond a control's edge).
QRect ringArea(QQuickWindow* window, const QQuickItem* item) {
  const QRect bounds(QPoint(0, 0), window->size());
  return sceneRect(item).toAlignedRect().adjusted(-12, -12, 12, 12) & bounds;
}

// The item Tab stopped at: the focused item, or the list (a focus scope) that holds it.
QQuickItem* stopOf(QQuickItem* focused) {
  for (QQuickItem* item = focused; item; item = item->parentItem())
    if (item->activeFocusOnTab()) return item;
  return focused;
}

// Whether the stop's picture with the keyboard's focus on it differs from the one with the
// focus on `elsewhere`, an item that draws nothing.
bool ringShows(QQuickWindow* window, QQuickItem* stop, QQuickItem* elsewhere) {
  const QImage focused = window->grabWindow();
  elsewhere->forceActiveFocus();
  const QImage unfocused = window->grabWindow();
  stop->forceActiveFocus(Qt::TabFocusReason);
  return differs(focused, unfocused, ringArea(window, stop));
}

// The theme's tertiary ink, in which placeholders read in either look.
QColor ink3(bool dark) { return QColor(dark ? "#8e9b9e" : "#4f5e62"); }

// Whether `b` comes after `a` as the eye reads: further down, or on the same line further
// right, or in a column to the right.
bool readsAfter(const QRectF& a, const QRectF& b) {
  const bool sameLine = b.top() < a.bottom() && a.top() < b.bottom();
  if (sameLine) return b.left() >= a.left();
  return b.top() >= a.bottom() - 1 || b.left() >= a.right() - 1;
}

struct Page {
  Destination destination;
  const char* name;
  bool dark;
};

std::string pageName(const ::testing::TestParamInfo<Page>& info) {
  return std::string(info.param.name) + (info.param.dark ? "_dark" : "_light");
}

// The app is made once for a suite of tests, as it takes a while.
class WholeApp : public ::testing::Test {
 public:
  static void SetUpTestSuite() { app = std::make_unique<App>(); }
  static void TearDownTestSuite() { app.reset(); }

 protected:
  static std::unique_ptr<App> app;

  QQuickWindow* show(Destination destination, bool dark) {
    QQuickWindow* window = app->window;
    EXPECT_TRUE(testing::setDark(window, dark));
    app->state.router().setDestination(destination);
    window->requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    settle(window);
    return window;
  }
  QQuickItem* item(const char* name) const {
    return qobject_cast<QQuickItem*>(named(app->window, QString::fromLatin1(name)));
  }
  Destination destination() const { return app->state.router().destination(); }
  // The item with the keyboard, or the page's item of that name holds it.
  bool keyboardIn(const char* name) const {
    const QQuickItem* holder = item(name);
    const QQuickItem* focused = app->window->activeFocusItem();
    return holder && focused && (holder == focused || holder->isAncestorOf(focused));
  }
};
std::unique_ptr<App> WholeApp::app;

class KeyboardWalk : public WholeApp, public ::testing::WithParamInterface<Page> {};

TEST_P(KeyboardWalk, TabStopsShowTheirRingInTheOrderTheyRead) {
  const Page page = GetParam();
  QQuickWindow* window = show(page.destination, page.dark);
  ASSERT_NE(window, nullptr);
  const auto* sidebar = qobject_cast<QQuickItem*>(named(window, QStringLiteral("sidebar")));
  ASSERT_NE(sidebar, nullptr);
  const qreal sidebarEdge = sceneRect(sidebar).right();

  // From the window's first stop, Tab by Tab, until the walk comes round to it.
  QQuickItem elsewhere(window->contentItem());
  const QList<QQuickItem*> chained = chain(window);
  ASSERT_FALSE(chained.isEmpty());
  chained.first()->forceActiveFocus(Qt::TabFocusReason);
  QList<QQuickItem*> stops{stopOf(window->activeFocusItem())};
  for (int presses = 0; presses < 80; ++presses) {
    EXPECT_TRUE(ringShows(window, stops.last(), &elsewhere)) << nameOf(stops.last()) << " shows no ring";
    // A button (a picker too) is held down by Return as by Space; the keyboard leaves it before
    // the key is let go, so nothing runs.
    if (stops.last()->inherits("QQuickAbstractButton") || stops.last()->inherits("QQuickComboBox")) {
      QTest::keyPress(window, Qt::Key_Return);
      EXPECT_TRUE(stops.last()->property("pressed").toBool()) << nameOf(stops.last()) << " ignores Return";
      elsewhere.forceActiveFocus();
      QTest::keyRelease(window, Qt::Key_Return);
      stops.last()->forceActiveFocus(Qt::TabFocusReason);
    }
    // A field's placeholder reads in either look.
    const QVariant placeholder = stops.last()->property("placeholderTextColor");
    if (placeholder.isValid()) {
      EXPECT_EQ(placeholder.value<QColor>().name().toStdString(), ink3(page.dark).name().toStdString())
          << nameOf(stops.last());
    }
    QTest::keyClick(window, Qt::Key_Tab);
    QQuickItem* stop = stopOf(window->activeFocusItem());
    ASSERT_NE(stop, nullptr);
    if (stop == stops.first()) break;
    ASSERT_NE(stop, stops.last()) << nameOf(stop) << " keeps the keyboard";
    stops << stop;
    // For looking at: the ring on the page's first control.
    if (sceneRect(stop).left() > sidebarEdge && sceneRect(stops[stops.size() - 2]).left() <= sidebarEdge)
      testing::picture(window, QStringLiteral("focus-%1-%2").arg(page.name, page.dark ? "dark" : "light"));
  }
  std::string walk;
  for (QQuickItem* stop : stops) walk += "\n  " + nameOf(stop);
  SCOPED_TRACE("the walk:" + walk);

  // The sidebar's stops first, top to bottom; then the page's.
  QStringList sidebarStops;
  qsizetype firstOnPage = stops.size();
  for (qsizetype i = 0; i < stops.size(); ++i) {
    const bool onSidebar = sceneRect(stops[i]).right() <= sidebarEdge;
    if (onSidebar && i > firstOnPage) ADD_FAILURE() << nameOf(stops[i]) << " comes after the page's stops";
    if (onSidebar) sidebarStops << stops[i]->objectName();
    else firstOnPage = std::min(firstOnPage, i);
  }
  EXPECT_EQ(sidebarStops.join(u' ').toStdString(), "menuButton sidebarPages switchWorkspace syncNow");
  // On the page: as the eye reads, and its first line (the toolbar) before anything below.
  for (qsizetype i = firstOnPage + 1; i < stops.size(); ++i) {
    EXPECT_TRUE(readsAfter(sceneRect(stops[i - 1]), sceneRect(stops[i])))
        << nameOf(stops[i]) << " comes after " << nameOf(stops[i - 1]);
  }
}

const Page pages[] = {
    {Destination::Wiki, "wiki", true},          {Destination::Ask, "ask", true},
    {Destination::Timeline, "timeline", true},  {Destination::Usage, "usage", true},
    {Destination::Brain, "brain", true},        {Destination::Sessions, "sessions", true},
    {Destination::Projects, "projects", true},  {Destination::Settings, "settings", true},
    {Destination::Wiki, "wiki", false},         {Destination::Ask, "ask", false},
    {Destination::Timeline, "timeline", false}, {Destination::Usage, "usage", false},
    {Destination::Brain, "brain", false},       {Destination::Sessions, "sessions", false},
    {Destination::Projects, "projects", false}, {Destination::Settings, "settings", false},
};
INSTANTIATE_TEST_SUITE_P(EveryPage, KeyboardWalk, ::testing::ValuesIn(pages), pageName);

class SidebarKeys : public WholeApp {};

// Down and Up walk the pages, each shown as it is reached, and the keyboard stays with the
// sidebar: the Ask page's question field, which takes the keyboard when its page is opened,
// does not take it here, nor the letters typed.
TEST_F(SidebarKeys, ArrowsWalkThePagesAndKeepTheKeyboard) {
  QQuickWindow* window = show(Destination::Wiki, true);
  QQuickItem* pages = item("sidebarPages");
  ASSERT_NE(pages, nullptr);
  pages->forceActiveFocus(Qt::TabFocusReason);
  const Destination walk[] = {Destination::Ask, Destination::Timeline, Destination::Usage, Destination::Brain,
                              Destination::Sessions, Destination::Projects, Destination::Settings};
  for (const Destination expected : walk) {
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_EQ(destination(), expected);
    EXPECT_EQ(window->activeFocusItem(), pages) << "on " << static_cast<int>(expected) << ": "
                                                << nameOf(window->activeFocusItem());
    if (expected == Destination::Ask) {
      testing::picture(window, QStringLiteral("sidebar-keys-dark"));
      QTest::keyClick(window, Qt::Key_A);
      QTest::keyClick(window, Qt::Key_B);
      ASSERT_NE(item("question"), nullptr);
      EXPECT_EQ(item("question")->property("text").toString(), QString());
    }
  }
  for (int up = 0; up < 7; ++up) QTest::keyClick(window, Qt::Key_Up);
  EXPECT_EQ(destination(), Destination::Wiki);
  EXPECT_EQ(window->activeFocusItem(), pages);
}

// A page opened by a click on its row, or by Ctrl and its number, takes the keyboard.
TEST_F(SidebarKeys, APageOpenedByClickOrShortcutTakesTheKeyboard) {
  QQuickWindow* window = show(Destination::Wiki, true);
  item("sidebarPages")->forceActiveFocus(Qt::TabFocusReason);
  QQuickItem* askRow = item("sidebar_ask");
  ASSERT_NE(askRow, nullptr);
  QTest::mouseClick(window, Qt::LeftButton, {}, askRow->mapToScene(QPointF(20, 10)).toPoint());
  EXPECT_EQ(destination(), Destination::Ask);
  EXPECT_TRUE(keyboardIn("question")) << nameOf(window->activeFocusItem());

  item("sidebarPages")->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(window, Qt::Key_7, Qt::ControlModifier);
  EXPECT_EQ(destination(), Destination::Projects);
  EXPECT_TRUE(keyboardIn("detail")) << nameOf(window->activeFocusItem());
  QTest::keyClick(window, Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(destination(), Destination::Ask);
  EXPECT_TRUE(keyboardIn("question")) << nameOf(window->activeFocusItem());
}

class WindowMenuKeys : public WholeApp {};

// The entry at `index` of a menu (a VlMenu), or none.
QQuickItem* menuEntry(QObject* menu, int index) {
  QQuickItem* entry = nullptr;
  QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
  return entry;
}

// "label" of each entry, with " [key]" where it shows one.
QStringList menuEntries(QObject* menu) {
  QStringList entries;
  for (int i = 0; i < menu->property("count").toInt(); ++i) {
    const QQuickItem* entry = menuEntry(menu, i);
    if (!entry) continue;
    const QString key = entry->property("shortcut").toString();
    entries << entry->property("label").toString() + (key.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(key));
  }
  return entries;
}

// The window's own menu is ours, in the window's colours: the keyboard opens it from its button
// (the desktop's main-menu symbol) and it lists the window's commands (New Note, Search, the
// pages under Go), then the tray menu's entries but the one that opens this very window, each
// with the window's key for it beside it. No widget menu pops up.
TEST_F(WindowMenuKeys, OpensOursWithTheWindowsCommandsAndTheTrayEntriesButTheWindowsOwn) {
  for (const bool dark : {true, false}) {
    QQuickWindow* window = show(Destination::Wiki, dark);
    QQuickItem* button = item("menuButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("iconName").toString(), "open-menu");
    QObject* menu = named(window, QStringLiteral("windowMenu"));
    ASSERT_NE(menu, nullptr);

    button->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    testing::picture(window, QStringLiteral("window-menu-") + (dark ? "dark" : "light"));

    const auto& tray = app->state.trayMenu();
    EXPECT_EQ(menu->property("count").toInt(), 3 + 1 + tray.windowItems().size());
    const QStringList entries = menuEntries(menu);
    EXPECT_EQ(entries.mid(0, 3), (QStringList{"New Note [Ctrl+N]", "Search [Ctrl+K]", "Go"}));
    EXPECT_TRUE(entries.contains("Sync Now [Ctrl+R]")) << entries.join(", ").toStdString();
    EXPECT_TRUE(entries.contains("Quit Velmora [Ctrl+Q]"));
    EXPECT_FALSE(entries.contains("Open Velmora Window…"));
    // The key shows at the entry's trailing edge.
    const QQuickItem* newNote = menuEntry(menu, 0);
    const auto* key = newNote->findChild<QQuickItem*>(QStringLiteral("menuRowShortcut"));
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->isVisible());
    EXPECT_EQ(key->property("text").toString(), "Ctrl+N");
    EXPECT_GT(sceneRect(key).left(), sceneRect(newNote->findChild<QQuickItem*>(QStringLiteral("menuRowLabel"))).right());

    // In the window's colours, dark and light.
    const auto* background = menu->property("background").value<QQuickItem*>();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->property("color").value<QColor>(), QColor(dark ? "#0c1719" : "#fbfefe"));

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }));
  }
}

// Go lists the pages in the sidebar's order, each with the key that opens it: that key opens
// that page, and so does choosing the entry with the arrows and Return, the page then taking
// the keyboard as Ctrl and its number give it.
TEST_F(WindowMenuKeys, GoNamesEachPagesKeyAndOpensThePage) {
  QQuickWindow* window = show(Destination::Wiki, true);
  QObject* menu = named(window, QStringLiteral("windowMenu"));
  ASSERT_NE(menu, nullptr);
  QMetaObject::invokeMethod(menu, "make");
  QObject* go = menuEntry(menu, 2)->property("subMenu").value<QObject*>();
  ASSERT_NE(go, nullptr);
  const QStringList pages = menuEntries(go);
  ASSERT_EQ(pages.size(), 8);
  for (qsizetype i = 0; i < pages.size(); ++i) {
    const QString key = QStringLiteral("Ctrl+%1").arg(i + 1);
    ASSERT_TRUE(pages[i].endsWith(QStringLiteral(" [%1]").arg(key))) << pages[i].toStdString();
    item("sidebarPages")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keySequence(window, QKeySequence(key));
    EXPECT_EQ(kit::window::destinationTitle(destination()), pages[i].chopped(key.size() + 3)) << key.toStdString();
  }

  show(Destination::Wiki, true);
  item("menuButton")->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(window, Qt::Key_Space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
  for (int down = 0; down < 3; ++down) QTest::keyClick(window, Qt::Key_Down);
  QTest::keyClick(window, Qt::Key_Right);
  ASSERT_TRUE(QTest::qWaitFor([&] { return go->property("opened").toBool(); }));
  while (go->property("currentIndex").toInt() < 3) QTest::keyClick(window, Qt::Key_Down);
  QTest::keyClick(window, Qt::Key_Return);
  EXPECT_EQ(destination(), Destination::Usage);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool() && keyboardIn("detail"); }))
      << nameOf(window->activeFocusItem());
}

class Sheets : public WholeApp {
 protected:
  bool opened(QObject* popup) { return QTest::qWaitFor([&] { return popup->property("opened").toBool(); }); }
  // The colour of a popup's or a control's background; none when it has none.
  QColor panel(QObject* owner) {
    const auto* background = owner ? owner->property("background").value<QQuickItem*>() : nullptr;
    return background ? background->property("color").value<QColor>() : QColor();
  }
  static QColor bg(bool dark) { return QColor(dark ? "#070f11" : "#f2f8f8"); }
  static QColor bg2(bool dark) { return QColor(dark ? "#0c1719" : "#fbfefe"); }
};

// Ctrl+N opens the New Note sheet with the caret in Title, the field tinted as the one with
// the keyboard; the sheet, its discard question, the model editor and its pickers wear the
// window's look, dark and light.
TEST_F(Sheets, NewNoteStartsInTitleAndEverySheetWearsTheLook) {
  for (const bool dark : {true, false}) {
    const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
    QQuickWindow* window = show(Destination::Settings, dark);
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(destination(), Destination::Wiki);
    QObject* sheet = named(window, QStringLiteral("newNoteSheet"));
    ASSERT_TRUE(sheet && opened(sheet));
    EXPECT_TRUE(keyboardIn("noteTitle")) << nameOf(window->activeFocusItem());
    EXPECT_EQ(panel(sheet), bg(dark));
    const QColor titleFill = panel(named(window, QStringLiteral("noteTitleFrame")));
    EXPECT_TRUE(titleFill.isValid() && titleFill != bg2(dark));
    EXPECT_EQ(panel(named(window, QStringLiteral("noteBodyFrame"))), bg2(dark));
    testing::picture(window, QStringLiteral("note-sheet-") + look);

    item("noteBody")->setProperty("text", QStringLiteral("A line."));
    QTest::keyClick(window, Qt::Key_Escape);
    QObject* discard = named(window, QStringLiteral("discardNote"));
    ASSERT_TRUE(discard && opened(discard));
    EXPECT_EQ(panel(discard), bg2(dark));
    testing::picture(window, QStringLiteral("discard-question-") + look);
    QTest::keyClick(window, Qt::Key_Escape);  // keep writing
    EXPECT_TRUE(QTest::qWaitFor([&] { return !discard->property("visible").toBool(); }));
    QMetaObject::invokeMethod(sheet, "close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }));

    show(Destination::Settings, dark);
    QQuickItem* change = item("changeButton");
    ASSERT_NE(change, nullptr);
    QMetaObject::invokeMethod(change, "clicked");
    QObject* editor = named(window, QStringLiteral("editorSheet"));
    ASSERT_TRUE(editor && opened(editor));
    EXPECT_EQ(panel(editor), bg(dark));
    testing::picture(window, QStringLiteral("model-editor-") + look);
    int shown = 0;
    for (QObject* object : testing::everything(window)) {
      if (!testing::madeFrom(object, QLatin1StringView("VlPicker"))) continue;
      auto* picker = qobject_cast<QQuickItem*>(object);
      if (!picker->isVisible() || !qobject_cast<QQuickItem*>(editor->property("contentItem").value<QObject*>())
                                      ->isAncestorOf(picker))
        continue;
      QObject* list = picker->property("popup").value<QObject*>();
      QMetaObject::invokeMethod(list, "open");
      ASSERT_TRUE(opened(list));
      EXPECT_EQ(panel(list), bg2(dark));
      testing::picture(window, QStringLiteral("model-editor-%1-picker-%2").arg(look).arg(++shown));
      QMetaObject::invokeMethod(list, "close");
      EXPECT_TRUE(QTest::qWaitFor([&] { return !list->property("visible").toBool(); }));
    }
    EXPECT_GT(shown, 0);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor->property("visible").toBool(); }));
  }
}

// Signing out asks first, with the keyboard on Cancel and its ring shown, dark and light:
// Return there signs no one out, and the page has the keyboard again.
TEST_F(Sheets, SignOutAsksWithTheKeyboardOnCancel) {
  for (const bool dark : {true, false}) {
    QQuickWindow* window = show(Destination::Settings, dark);
    ASSERT_TRUE(app->state.workspace().signedIn());
    QQuickItem* signOut = item("signOutButton");
    ASSERT_NE(signOut, nullptr);
    signOut->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Return);
    QObject* question = named(window, QStringLiteral("confirmDialog"));
    ASSERT_TRUE(question && opened(question));
    auto* panel = question->property("contentItem").value<QQuickItem*>()->parentItem();
    QQuickItem* cancel = testing::itemNamed(panel, QStringLiteral("cancelButton"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->hasActiveFocus());
    EXPECT_TRUE(cancel->property("visualFocus").toBool());
    testing::picture(window, QStringLiteral("sign-out-question-") + (dark ? "dark" : "light"));

    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !question->property("visible").toBool(); }));
    EXPECT_TRUE(app->state.workspace().signedIn());
  }
}

class FocusComesBack : public Sheets {
 protected:
  // Whether `item` holds the keyboard, its ring shown: a control's own, or a list's.
  static bool holdsWithRing(QQuickItem* item) {
    if (!item->hasActiveFocus()) return false;
    const QVariant visual = item->property("visualFocus");
    if (visual.isValid()) return visual.toBool();
    const QQuickItem* ring = testing::itemNamed(item, QStringLiteral("focusRing"));
    return ring && ring->isVisible();
  }
};

// A row's menu in Recent Sessions, opened by the Menu key or Shift+F10 and closed with Escape,
// leaves the keyboard with the rows, their ring shown: the keys open it again.
TEST_F(FocusComesBack, ToTheRowsAfterTheirMenuClosesWithEscape) {
  QQuickWindow* window = show(Destination::Sessions, true);
  QQuickItem* rows = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    rows = item("sessionRows");
    return rows && rows->isVisible() && rows->property("count").toInt() > 0;
  }, 30000));
  QObject* menu = named(window, QStringLiteral("rowMenu"));
  ASSERT_NE(menu, nullptr);
  rows->forceActiveFocus(Qt::TabFocusReason);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } menuKeys[] = {{Qt::Key_Menu, Qt::NoModifier}, {Qt::Key_F10, Qt::ShiftModifier}, {Qt::Key_Menu, Qt::NoModifier}};
  for (const auto& press : menuKeys) {
    QTest::keyClick(window, press.key, press.modifiers);
    ASSERT_TRUE(opened(menu)) << "key " << press.key;
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }));
    EXPECT_TRUE(holdsWithRing(rows)) << nameOf(window->activeFocusItem());
  }
  QTest::keyClick(window, Qt::Key_Down);
  EXPECT_TRUE(keyboardIn("sessionRows")) << nameOf(window->activeFocusItem());
}

// A confirmation, or the model editor, gives the keyboard back to the button that opened it,
// its ring shown, whether Escape or Cancel ended it.
TEST_F(FocusComesBack, ToTheButtonThatOpenedAConfirmationOrASheet) {
  const struct {
    const char* holder;  // where the button is
    const char* button;
    const char* popup;
    Qt::Key closing;  // Escape, or Return on Cancel
  } cases[] = {
      {"accountCard", "signOutButton", "confirmDialog", Qt::Key_Escape},
      {"accountCard", "signOutButton", "confirmDialog", Qt::Key_Return},
      {"role-Main", "disconnectButton", "confirmDialog", Qt::Key_Escape},
      {"role-Main", "disconnectButton", "confirmDialog", Qt::Key_Return},
      {"role-Main", "changeButton", "editorSheet", Qt::Key_Escape},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.holder) + ' ' + c.button + " closed by key " + std::to_string(c.closing));
    QQuickWindow* window = show(Destination::Settings, true);
    QQuickItem* holder = item(c.holder);
    ASSERT_NE(holder, nullptr);
    QQuickItem* button = testing::itemNamed(holder, QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr);
    button->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Return);
    QObject* popup = named(window, QString::fromLatin1(c.popup));
    ASSERT_TRUE(popup && opened(popup));
    QTest::keyClick(window, c.closing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }));
    EXPECT_TRUE(app->state.workspace().signedIn());
    EXPECT_TRUE(holdsWithRing(button)) << nameOf(window->activeFocusItem());
  }
}

}  // namespace
}  // namespace velmora::bar

int main(int argc, char** argv) { return velmora::bar::testing::runOverHostileHome(argc, argv, velmora::bar::home); }
