// The whole app over the hostile fixture (canned answers and a home folder whose every text
// from outside holds markup, an image on a listener of this test, and an ampersand): each page
// is shown in the dark and the light look, every picker and menu on it opened one at a time and
// every tooltip shown. Nothing may crash, every such text must read as written, and the
// listener must hear nothing.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "hostile_home.hpp"
#include "quick/listener.hpp"
#include "kit/navigation/destination.hpp"
#include "kit/navigation/router.hpp"
#include "shell/app_shell.hpp"
#include "shell/app_state.hpp"
#include "shell/launch_options.hpp"
#include "whole_app.hpp"

Q_IMPORT_QML_PLUGIN(Velmora_BarPlugin)

namespace velmora::bar {
namespace {

using testing::everything;
using testing::madeFrom;
using testing::named;
using testing::picture;

// What main() made before the tests run.
struct Run {
  testing::HostileHome* home = nullptr;
  testing::Listener* listener = nullptr;
};
Run run;

// Requests the QML engine's guard refused: none may be asked for.
std::atomic<int> refusals{0};
QtMessageHandler previousHandler = nullptr;

void countRefusals(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (qstrcmp(context.category, "app.velmora.bar.qml") == 0) ++refusals;
  previousHandler(type, context, message);
}

bool shownOnScreen(const QQuickItem* item) {
  return item->isVisible() && item->opacity() > 0 && item->window() != nullptr;
}

// What the window shows of outside text at this moment.
struct Reading {
  int literal = 0;           // drawn as written, by a plain-text item
  std::string failures;      // drawn as markup, or held by a stock control; a line each
};

Reading read(QQuickWindow* window) {
  const QString whole = run.home->text();
  const QString name = testing::HostileHome::name();
  Reading reading;
  for (QObject* object : everything(window)) {
    const QVariant value = object->property("text");
    if (value.typeId() != QMetaType::QString) continue;
    const QString text = value.toString();
    // A rich text's `text` is markup of its own making, where outside text stays escaped.
    if (!text.contains(QLatin1StringView("<img"))) continue;
    auto* item = qobject_cast<QQuickItem*>(object);
    const bool textItem = object->inherits("QQuickText") || object->inherits("QQuickTextEdit");
    const std::string what = object->metaObject()->className() + (u' ' + object->objectName()).toStdString() + '\n';
    // A field is plain by nature; our tooltip draws its text with a plain label of its own.
    if (object->inherits("QQuickTextInput") || madeFrom(object, QLatin1StringView("VlToolTip"))) continue;
    if (!textItem) {
      // A stock control (button, menu item, list entry, tooltip) draws its `text` as markup.
      if (object->inherits("QQuickControl") || object->inherits("QQuickPopup"))
        reading.failures += "a control holds outside text: " + what;
      continue;  // else a value handed on (a delegate's role), drawn by what it is given to
    }
    if (object->property("textFormat").toInt() != 0) {  // PlainText
      reading.failures += "outside text read as markup: " + what;
      continue;
    }
    if (item && shownOnScreen(item) && (text.contains(whole) || text.contains(name))) ++reading.literal;
  }
  return reading;
}

void settle() {
  QCoreApplication::processEvents();
  QTest::qWait(50);
}

bool setOpen(QObject* popup, bool open) {
  QMetaObject::invokeMethod(popup, open ? "open" : "close");
  return QTest::qWaitFor([&] { return popup->property("opened").toBool() == open; }, 5000);
}

// The page as shown: its pickers and menus opened one at a time, then all its tooltips at once;
// each time, what shows outside text must show it as written.
void sweep(QQuickWindow* window, const QString& page) {
  const Reading closed = read(window);
  EXPECT_EQ(closed.failures, "") << page.toStdString();

  QList<QObject*> popups;
  QList<QObject*> tips;
  for (QObject* object : everything(window)) {
    if (madeFrom(object, QLatin1StringView("VlPicker")))
      popups << object->property("popup").value<QObject*>();
    else if (madeFrom(object, QLatin1StringView("VlMenu")))
      popups << object;
    else if (madeFrom(object, QLatin1StringView("VlToolTip")) && !object->property("text").toString().isEmpty())
      tips << object;
  }
  int shown = 0;
  for (QObject* popup : popups) {
    // A popup inside a closed sheet has no window until the sheet opens.
    const auto* owner = popup->property("parent").value<QQuickItem*>();
    if (!owner || !owner->window()) continue;
    // A menu opens where its owner asks; here, somewhere inside the window.
    if (madeFrom(popup, QLatin1StringView("VlMenu"))) {
      const QPointF at = owner->mapFromScene(QPointF(window->width() / 3.0, window->height() / 4.0));
      popup->setProperty("x", at.x());
      popup->setProperty("y", at.y());
    }
    ASSERT_TRUE(setOpen(popup, true)) << page.toStdString();
    settle();
    // A menu keeps its entries however long the app has run.
    if (madeFrom(popup, QLatin1StringView("VlMenu")))
      EXPECT_GT(popup->property("count").toInt(), 0) << page.toStdString() << ' ' << popup->metaObject()->className();
    const Reading open = read(window);
    EXPECT_EQ(open.failures, "") << page.toStdString();
    picture(window, QStringLiteral("outside-%1-%2").arg(page).arg(++shown));
    ASSERT_TRUE(setOpen(popup, false));
  }
  for (QObject* tip : tips) QMetaObject::invokeMethod(tip, "open");
  settle();
  const Reading hovered = read(window);
  EXPECT_EQ(hovered.failures, "") << page.toStdString();
  for (QObject* tip : tips) QMetaObject::invokeMethod(tip, "close");
}

TEST(OutsideText, EveryPageMenuPickerAndTooltipShowsItAsWritten) {
  const QString hostile = run.home->text();
  const auto options = LaunchOptions::parse({QStringLiteral("VelmoraBar"), QStringLiteral("--api-fixtures"),
                                             run.home->fixtures(), QStringLiteral("--select-first"),
                                             QStringLiteral("--open-page"), QStringLiteral("plan"),
                                             QStringLiteral("--ask"), hostile});
  AppState state(options, {});
  AppShell shell(state, options);
  QQuickWindow* window = testing::shownWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

  using kit::window::Destination;
  const struct {
    Destination destination;
    const char* name;
  } pages[] = {{Destination::Wiki, "wiki"},         {Destination::Ask, "ask"},
               {Destination::Timeline, "timeline"}, {Destination::Usage, "usage"},
               {Destination::Brain, "brain"},       {Destination::Sessions, "sessions"},
               {Destination::Projects, "projects"}, {Destination::Settings, "settings"}};
  for (const bool dark : {true, false}) {
    ASSERT_TRUE(testing::setDark(window, dark));
    for (const auto& page : pages) {
      const QString name = QString::fromLatin1(page.name) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
      state.router().setDestination(page.destination);
      // The page's answers are in once it shows outside text, as written, and shows no more
      // of it a moment later (a selected session's record comes after the list).
      EXPECT_TRUE(QTest::qWaitFor([&] { return read(window).literal > 0; }, 20000)) << name.toStdString();
      for (int shown = -1; shown != read(window).literal;) {
        shown = read(window).literal;
        QTest::qWait(500);
      }
      picture(window, QStringLiteral("outside-") + name);
      sweep(window, name);
      // The Wiki page's note sheet, with its menu of project names.
      if (QObject* sheet = page.destination == Destination::Wiki ? named(window, QStringLiteral("newNoteSheet")) : nullptr) {
        QMetaObject::invokeMethod(sheet, "present");
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }));
        sweep(window, name + QStringLiteral("-note"));
        QMetaObject::invokeMethod(sheet, "close");
      }
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  settle();
  EXPECT_EQ(run.listener->connections(), 0);
  EXPECT_EQ(refusals.load(), 0);
}

}  // namespace
}  // namespace velmora::bar

int main(int argc, char** argv) {
  velmora::bar::testing::HostileHome home;
  const velmora::bar::testing::AppProcess process(argv[0], home.fixtures(), QStringLiteral(VELMORA_BUNDLE_FONTS));
  velmora::bar::previousHandler = qInstallMessageHandler(velmora::bar::countRefusals);

  velmora::bar::testing::Listener listener;
  if (listener.port() == 0) return 2;
  if (!home.prepare(listener.port(), QStringLiteral(VELMORA_HOSTILE_TEMPLATES), QStringLiteral(VELMORA_CLI)))
    return 2;
  velmora::bar::run.home = &home;
  velmora::bar::run.listener = &listener;

  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
