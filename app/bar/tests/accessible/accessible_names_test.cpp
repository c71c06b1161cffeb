// The whole app as a screen reader meets it, over the canned answers and home folder of the
// outside-text test: on every page, in the sheets and the question over them, signed in and
// signed out, Qt's accessibility tree is walked from the window down. Every item a reader can
// stop at (a control, a row, a field, a list, a scroll bar) must be spoken by a name, every
// stop of the Tab key must be in the tree, a notice or a failed pane on show must be there as
// a notification that says its words, and the values a page shows (the Settings page's
// workspace and account) are there, spoken as shown.
//
// The offscreen platform has no accessibility bridge, so the test tells Qt's controls that
// accessibility is on (as a bridge would) each time before it walks. Without a bridge, Qt does
// not copy a stock control's text into its name: the names counted here are the ones the app
// gives, which every bridge shows.
#include <QAccessible>
#include <QMetaEnum>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "kit/accounts/workspace_model.hpp"
#include "kit/navigation/destination.hpp"
#include "kit/navigation/router.hpp"
#include "outside/hostile_home.hpp"
#include "shell/app_shell.hpp"
#include "shell/app_state.hpp"
#include "shell/launch_options.hpp"
#include "theme/design.hpp"
#include "whole_app.hpp"

Q_IMPORT_QML_PLUGIN(Velmora_BarPlugin)

namespace velmora::bar {
namespace {

using kit::window::Destination;
using testing::madeFrom;
using testing::named;

testing::HostileHome* home = nullptr;

// The app, made once for all the walks; the Ask page shows an answer with its sources.
struct App {
  LaunchOptions options = LaunchOptions::parse(
      {QStringLiteral("VelmoraBar"), QStringLiteral("--api-fixtures"), home->fixtures(),
       QStringLiteral("--select-first"), QStringLiteral("--open-page"), QStringLiteral("plan"),
       QStringLiteral("--ask"), QStringLiteral("What is the plan?")});
  AppState state{options, {}};
  AppShell shell{state, options};
  QQuickWindow* window = testing::shownWindow();
};

// Roles a reader stops at and speaks by name.
bool interactive(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::PageTab:
    case QAccessible::PageTabList:
    case QAccessible::MenuItem:
    case QAccessible::Link:
    case QAccessible::Dialog:
      return true;
    default:
      return false;
  }
}

bool announces(QAccessible::Role role) { return role == QAccessible::Notification || role == QAccessible::AlertMessage; }

std::string roleName(QAccessible::Role role) {
  const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
  return key ? key : std::to_string(role);
}

// How a failure names an item: its type, and its own object name or the nearest one above it.
std::string describe(const QObject* object) {
  if (!object) return "(no object)";
  QString type = QString::fromLatin1(object->metaObject()->className());
  if (const qsizetype qml = type.indexOf(QLatin1StringView("_QML")); qml >= 0) type.truncate(qml);
  QString where = object->objectName();
  const auto* item = qobject_cast<const QQuickItem*>(object);
  for (const QQuickItem* up = item ? item->parentItem() : nullptr; where.isEmpty() && up; up = up->parentItem())
    if (!up->objectName().isEmpty()) where = QStringLiteral("in ") + up->objectName();
  return (type + u' ' + where).toStdString();
}

// What a walk of the tree found.
struct Walk {
  QSet<const QObject*> reached;
  QList<QAccessibleInterface*> shown;  // the interfaces of shown items, window first
};

void walk(QAccessibleInterface* node, Walk& into, int depth = 0) {
  if (!node || !node->isValid() || depth > 200 || node->state().invisible) return;
  if (into.reached.contains(node->object())) return;
  into.reached.insert(node->object());
  into.shown << node;
  for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), into, depth + 1);
}

Walk walkWindow(QQuickWindow* window) {
  // As a bridge does when a reader starts: Qt's controls give themselves roles.
  QAccessible::setActive(true);
  Walk found;
  walk(QAccessible::queryAccessibleInterface(window), found);
  return found;
}

// Whether a pane of the window still waits for its answers.
bool loading(QQuickWindow* window) {
  for (QObject* object : testing::everything(window)) {
    const auto* item = qobject_cast<QQuickItem*>(object);
    if (item && item->isVisible() && madeFrom(object, QLatin1StringView("StatePlaceholder")) &&
        object->property("kind").toInt() == Design::Loading)
      return true;
  }
  return false;
}

// The tree once the page is in: nothing loading, and the same shown items, by role and name,
// over a second.
Walk settledWalk(QQuickWindow* window) {
  QStringList last;
  int same = 0;
  Walk found;
  const bool settled = QTest::qWaitFor(
      [&] {
        QTest::qWait(100);
        found = walkWindow(window);
        QStringList now;
        for (QAccessibleInterface* node : found.shown)
          now << QString::number(node->role()) + node->text(QAccessible::Name);
        same = now == last && !loading(window) ? same + 1 : 0;
        last = now;
        return same >= 10;
      },
      30000);
  EXPECT_TRUE(settled) << "the page did not settle";
  return found;
}

// What a reader says an item is called. Qt gives a password field no name, only its prompt
// as the description, which readers say in its place.
QString spokenName(QAccessibleInterface* node) {
  return node->state().passwordEdit ? node->text(QAccessible::Description) : node->text(QAccessible::Name);
}

// A failure line for each item a reader stops at that has no name.
std::string nameless(const Walk& found) {
  std::string lines;
  for (QAccessibleInterface* node : found.shown) {
    const QAccessible::Role role = node->role();
    const bool stop =
        interactive(role) || (node->state().focusable && role != QAccessible::StaticText && role != QAccessible::Window);
    if (stop && spokenName(node).trimmed().isEmpty())
      lines += "\n  " + roleName(role) + " with no name: " + describe(node->object());
  }
  return lines;
}

// A failure line for each shown stop of the Tab key that is not in the tree or has no name.
std::string unreachableStops(QQuickWindow* window, const Walk& found) {
  std::string lines;
  for (QObject* object : testing::everything(window)) {
    const auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || !item->activeFocusOnTab() || !item->isVisible() || !item->isEnabled()) continue;
    if (!found.reached.contains(item)) {
      lines += "\n  a Tab stop not in the tree: " + describe(item);
      continue;
    }
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(object);
    if (spokenName(node).trimmed().isEmpty() && !interactive(node->role()))
      lines += "\n  a Tab stop with no name: " + describe(item);
  }
  return lines;
}

// A failure line for each shown notice, or pane that failed, that is not in the tree as a
// notification saying its words (the item itself, or one inside it). `count` is how many were
// on show.
std::string unannounced(QQuickWindow* window, const Walk& found, int& count) {
  std::string lines;
  for (QObject* object : testing::everything(window)) {
    const bool notice = madeFrom(object, QLatin1StringView("Notice"));
    const bool failed =
        madeFrom(object, QLatin1StringView("StatePlaceholder")) && object->property("kind").toInt() == Design::Error;
    const auto* item = qobject_cast<QQuickItem*>(object);
    if (!(notice || failed) || !item->isVisible()) continue;
    ++count;
    const QString words = object->property(notice ? "text" : "title").toString();
    bool said = false;
    for (QAccessibleInterface* node : found.shown) {
      const auto* inside = qobject_cast<const QQuickItem*>(node->object());
      if (inside && (inside == item || item->isAncestorOf(inside)) && announces(node->role()) &&
          node->text(QAccessible::Name) == words)
        said = true;
    }
    if (!said) lines += "\n  not announced: " + describe(object) + " \"" + words.toStdString() + '"';
  }
  return lines;
}

// What a view opens over its page.
enum class Over { Nothing, Search, PageEditor, NoteSheet, ModelEditor, SignOutQuestion };

// An item of a view and the name a reader must say for it; none: the text it shows.
struct Spoken {
  const char* item;
  const char* name = nullptr;
};

struct View {
  const char* name;
  Destination page;
  bool signedIn;
  Over over = Over::Nothing;
  bool showsNotice = false;  // a notice is on show in this view
  std::initializer_list<Spoken> spoken = {};
};

std::string viewName(const ::testing::TestParamInfo<View>& info) { return info.param.name; }
void PrintTo(const View& view, std::ostream* out) { *out << view.name; }

class ScreenReader : public ::testing::TestWithParam<View> {
 public:
  static void SetUpTestSuite() { app = std::make_unique<App>(); }
  static void TearDownTestSuite() { app.reset(); }

 protected:
  static std::unique_ptr<App> app;

  // Shows the view; the sheet it opens, when it opens one. Signing out is for good: the views
  // signed out come last.
  QObject* show(const View& view) {
    auto& workspace = app->state.workspace();
    if (workspace.signedIn() && !view.signedIn) {
      workspace.signOut();
      EXPECT_TRUE(QTest::qWaitFor([&] { return !workspace.signedIn(); }, 10000));
    }
    EXPECT_EQ(workspace.signedIn(), view.signedIn) << "the views signed out come after those signed in";
    app->state.router().setDestination(view.page);
    settledWalk(app->window);
    QObject* sheet = nullptr;
    switch (view.over) {
      case Over::Nothing:
        return nullptr;
      case Over::Search:
        if (auto* field = qobject_cast<QQuickItem*>(named(app->window, QStringLiteral("searchField")))) {
          field->forceActiveFocus();
          for (const char letter : {'p', 'l', 'a', 'n'}) QTest::keyClick(app->window, letter);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] {
          const auto* results = qobject_cast<QQuickItem*>(named(app->window, QStringLiteral("resultList")));
          return results && results->isVisible();
        }));
        return nullptr;
      case Over::PageEditor:
        if (QObject* edit = named(app->window, QStringLiteral("editButton"))) QMetaObject::invokeMethod(edit, "clicked");
        EXPECT_TRUE(QTest::qWaitFor([&] {
          const auto* editor = qobject_cast<QQuickItem*>(named(app->window, QStringLiteral("editor")));
          return editor && editor->isVisible();
        }));
        return nullptr;
      case Over::NoteSheet:
        sheet = named(app->window, QStringLiteral("newNoteSheet"));
        if (sheet) QMetaObject::invokeMethod(sheet, "present");
        break;
      case Over::ModelEditor:
        if (QObject* change = named(app->window, QStringLiteral("changeButton")))
          QMetaObject::invokeMethod(change, "clicked");
        sheet = named(app->window, QStringLiteral("editorSheet"));
        break;
      case Over::SignOutQuestion:
        if (QObject* signOut = named(app->window, QStringLiteral("signOutButton")))
          QMetaObject::invokeMethod(signOut, "clicked");
        sheet = named(app->window, QStringLiteral("confirmDialog"));
        break;
    }
    EXPECT_TRUE(sheet && QTest::qWaitFor([&] { return sheet->property("opened").toBool(); })) << view.name;
    return sheet;
  }
};
std::unique_ptr<App> ScreenReader::app;

TEST_P(ScreenReader, EveryStopHasANameAndNoticesAreAnnounced) {
  const View view = GetParam();
  QObject* sheet = show(view);
  QQuickWindow* window = app->window;
  const Walk found = settledWalk(window);
  ASSERT_GT(found.shown.size(), 1) << "the window's tree is empty";

  EXPECT_EQ(nameless(found), "");
  EXPECT_EQ(unreachableStops(window, found), "");
  int notices = 0;
  EXPECT_EQ(unannounced(window, found, notices), "");
  if (view.showsNotice) {
    EXPECT_GT(notices, 0) << "no notice on show";
  }
  for (const Spoken& spoken : view.spoken) {
    const auto* item = qobject_cast<const QQuickItem*>(named(window, QString::fromLatin1(spoken.item)));
    ASSERT_NE(item, nullptr) << spoken.item;
    const QString expected = spoken.name ? QString::fromUtf8(spoken.name) : item->property("text").toString();
    EXPECT_FALSE(expected.trimmed().isEmpty()) << spoken.item << " shows nothing";
    if (!found.reached.contains(item)) {
      ADD_FAILURE() << spoken.item << " is not in the tree";
      continue;
    }
    EXPECT_EQ(spokenName(QAccessible::queryAccessibleInterface(const_cast<QQuickItem*>(item))).toStdString(),
              expected.toStdString())
        << spoken.item;
  }

  if (sheet) {
    QMetaObject::invokeMethod(sheet, "close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }));
  }
  if (QObject* cancel = view.over == Over::PageEditor ? named(window, QStringLiteral("cancelButton")) : nullptr)
    QMetaObject::invokeMethod(cancel, "clicked");
  if (QObject* clear = view.over == Over::Search ? named(window, QStringLiteral("clearSearch")) : nullptr)
    QMetaObject::invokeMethod(clear, "clicked");
}

const View views[] = {
    {"wiki", Destination::Wiki, true, Over::Nothing, false, {{"searchField", "Search the brain"}}},
    {"wiki_search", Destination::Wiki, true, Over::Search},
    {"page_editor", Destination::Wiki, true, Over::PageEditor},
    {"note_sheet", Destination::Wiki, true, Over::NoteSheet},
    {"ask", Destination::Ask, true},
    {"agent_sessions", Destination::Timeline, true},
    {"usage", Destination::Usage, true},
    {"brain", Destination::Brain, true},
    {"recent_sessions", Destination::Sessions, true},
    {"projects", Destination::Projects, true},
    {"settings", Destination::Settings, true, Over::Nothing, true, {{"current"}, {"connectedAs"}}},
    {"model_editor", Destination::Settings, true, Over::ModelEditor},
    {"sign_out_question", Destination::Settings, true, Over::SignOutQuestion},
    {"signed_out_sign_in", Destination::Wiki, false},
    {"signed_out_projects", Destination::Projects, false},
    {"signed_out_settings", Destination::Settings, false},
};
INSTANTIATE_TEST_SUITE_P(EveryView, ScreenReader, ::testing::ValuesIn(views), viewName);

}  // namespace
}  // namespace velmora::bar

int main(int argc, char** argv) { return velmora::bar::testing::runOverHostileHome(argc, argv, velmora::bar::home); }
