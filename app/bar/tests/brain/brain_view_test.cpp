#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "kit/api/testing/log_capture.hpp"
#include "kit/brain/brain_access.hpp"
#include "kit/brain/brain_page_model.hpp"
#include "kit/platform/testing/platform_doubles.hpp"
#include "shell/engine.hpp"
#include "views/brain/brain_profile.hpp"
#include "support/fake_service.hpp"
#include "tests/item_named.hpp"

namespace velmora::bar {
namespace {

using velmora::testing::FakeService;
using velmora::testing::Reply;

// The page reports what each of its requests got in its title, one "name=status" per request.
constexpr const char* kBrainProbePage = R"(<!doctype html><html><head><title>start</title></head><body>
<img id="foreign" src="http://127.0.0.2:9/pixel.png">
<script>
const probes = [
  ["graph", "/v1/graph?limit=1", {}],
  ["session", "/v1/workspaces/me", {}],
  ["tokens", "/v1/tokens", {}],
  ["post", "/v1/notes", {method: "POST", body: "x"}],
  ["big", "/v1/pages/big", {}],
  ["foreign", "https://elsewhere.test/x", {}],
];
const results = [];
(async () => {
  for (const [name, path, init] of probes) {
    try { const r = await fetch(path, init); results.push(name + "=" + r.status); }
    catch (e) { results.push(name + "=failed"); }
  }
  document.title = "done " + results.join(" ");
})();
</script></body></html>)";

// A page that sends itself outside on its own, on load, from a timer and by clicking its own
// link, and a link over the whole page for the user's click.
constexpr const char* kBrainLinkPage = R"(<!doctype html><html><head><title>start</title></head>
<body style="margin:0"><a id="out" href="https://docs.example.test/guide"
  style="display:block;width:100vw;height:100vh">guide</a>
<script>
location.href = "https://docs.example.test/on-load";
setTimeout(() => { location.href = "https://docs.example.test/timer"; }, 0);
setTimeout(() => { document.getElementById("out").click(); document.title = "ready"; }, 50);
</script></body></html>)";

// The map on the left, a link on the right. A click on the map sends the page, from a timer of
// its own, to an address of its choosing, which the engine reports as a link click.
constexpr const char* kBrainScriptAfterClickPage = R"(<!doctype html><html><head><title>start</title></head>
<body style="margin:0">
<div id="map" style="position:absolute;left:0;top:0;width:50vw;height:100vh"></div>
<a href="https://docs.example.test/guide"
  style="position:absolute;left:50vw;top:0;width:50vw;height:100vh;display:block">guide</a>
<script>
document.getElementById("map").addEventListener("click", () => {
  setTimeout(() => { location.href = "https://elsewhere.example.test/chosen-by-the-page"; }, 0);
});
document.title = "ready";
</script></body></html>)";

class BrainViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.on("GET", "/brain", Reply{200, kBrainProbePage, "text/html"});
    fake.on("GET", "/v1/graph", Reply::json(200, R"({"nodes":[]})"));
    fake.on("GET", "/v1/me", Reply::json(200, R"({"workspace":{},"principal":{"kind":"member","id":"u"}})"));
    fake.on("GET", "/v1/pages/big", Reply{502, "", "application/json"});
    prepareEngine(engine);
  }

  std::unique_ptr<QQuickItem> load(const QByteArray& qml, QVariantMap properties = {}) {
    QQmlComponent component(&engine);
    component.setData(qml, QUrl("qrc:/brain_view_test.qml"));
    properties.insert("access", QVariant::fromValue(&access));
    // Qt crashes making an object of a component that did not compile.
    if (!component.isReady()) {
      ADD_FAILURE() << component.errorString().toStdString();
      return nullptr;
    }
    auto* made = component.createWithInitialProperties(properties);
    EXPECT_NE(made, nullptr) << component.errorString().toStdString();
    auto* item = qobject_cast<QQuickItem*>(made);
    if (item) item->setParentItem(window.contentItem());
    return std::unique_ptr<QQuickItem>(item);
  }

  // The web host filling a shown window; its web view.
  QObject* showWebHost() {
    window.resize(400, 300);
    window.show();
    host = load(R"(
      import QtQuick
      import Velmora.Bar
      BrainWebHost { width: 400; height: 300 }
    )");
    if (!host) return nullptr;
    for (QObject* child : host->findChildren<QObject*>()) {
      if (QByteArray(child->metaObject()->className()).contains("WebEngineView")) return child;
    }
    return nullptr;
  }

  // The web host showing `page`, once the page has set its title to "ready"; its web view.
  QObject* showReadyPage(const char* page) {
    fake.on("GET", "/brain", Reply{200, page, "text/html"});
    QObject* web = showWebHost();
    if (!web) return nullptr;
    const bool ready = QTest::qWaitFor([&] { return web->property("title").toString() == u"ready"; }, 30000);
    EXPECT_TRUE(ready) << web->property("title").toString().toStdString();
    return ready ? web : nullptr;
  }

  // The Brain page over `model`, in the shown window.
  std::unique_ptr<QQuickItem> showBrainView(kit::brain::BrainPageModel& model) {
    window.resize(400, 300);
    window.show();
    return load(R"(
      import QtQuick
      import Velmora.Bar
      BrainView { width: 400; height: 300 }
    )", {{"model", QVariant::fromValue(&model)}});
  }

  // The view turns an address of the page away from the browser, and says so in `log`.
  static void expectTurnedAway(const kit::testing::LogCapture& log) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.text().contains(u"not opened in the browser"); }, 30000))
        << log.text().toStdString();
  }

  // Clicks `button` at `point` until `done`: on a busy machine a page just loaded may not take
  // the first click yet. Only for clicks that may come more than once.
  bool clickUntil(Qt::MouseButton button, QPoint point, const std::function<bool()>& done) {
    return QTest::qWaitFor(
        [&] {
          QTest::mouseClick(&window, button, {}, point);
          return QTest::qWaitFor(done, 3000);
        },
        60000);
  }

  // The browser opens `url`, and nothing else.
  void expectOpensOnly(const char* url) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opener.opened.isEmpty(); }, 30000)) << "nothing opened";
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(QString::fromUtf8(url))});
  }

  FakeService fake;
  QString token = QStringLiteral("tok-in-view");
  kit::testing::RecordingUrlOpener opener;
  kit::brain::BrainAccess access{
      [this] { return kit::brain::BrainTarget{QUrl(QString::fromStdString(fake.url())), token}; }, std::nullopt,
      opener};
  QQmlEngine engine;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> host;
};

TEST_F(BrainViewFixture, APageScriptSeesTheForwardersAnswersAndNothingElse) {
  QObject* web = showWebHost();
  ASSERT_NE(web, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return web->property("title").toString().startsWith("done"); }, 30000))
      << web->property("title").toString().toStdString();
  EXPECT_EQ(web->property("title").toString(),
            "done graph=200 session=200 tokens=404 post=405 big=502 foreign=failed");

  for (const auto& request : fake.requests()) {
    const bool read = request.path.starts_with("/v1/");
    EXPECT_EQ(request.header("Authorization"), read ? "Bearer tok-in-view" : "") << request.path;
    EXPECT_FALSE(request.has_header("Cookie")) << request.path;
  }
  EXPECT_TRUE(fake.requests("GET", "/pixel.png").empty());
  EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(BrainViewFixture, OnlyAClickOfTheUserOpensTheBrowserOncePerClick) {
  ASSERT_NE(showReadyPage(kBrainLinkPage), nullptr);

  const QUrl guide(QStringLiteral("https://docs.example.test/guide"));
  for (qsizetype clicks = 1; clicks <= 2; ++clicks) {
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(200, 150));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opener.opened.size() >= clicks; }, 30000)) << clicks;
    EXPECT_EQ(opener.opened, QList<QUrl>(clicks, guide)) << "the page's own navigations never open";
  }
}

// A click of the user lets the browser open the link the click was on, not an address the
// page's own script goes to after a click on something else.
TEST_F(BrainViewFixture, OnlyTheLinkTheUserClickedOpens) {
  ASSERT_NE(showReadyPage(kBrainScriptAfterClickPage), nullptr);
  const kit::testing::LogCapture log;

  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(100, 150));
  expectTurnedAway(log);
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(300, 150));
  expectOpensOnly("https://docs.example.test/guide");
}

// Return on the link the keyboard is on opens that link.
TEST_F(BrainViewFixture, ReturnOnALinkOpensIt) {
  QObject* web = showReadyPage(R"(<!doctype html><html><head><title>start</title></head><body>
    <a id="out" href="https://docs.example.test/guide">guide</a>
    <script>document.getElementById("out").focus(); document.title = "ready";</script></body></html>)");
  ASSERT_NE(web, nullptr);
  window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  qobject_cast<QQuickItem*>(web)->forceActiveFocus();
  QTest::keyClick(&window, Qt::Key_Return);
  expectOpensOnly("https://docs.example.test/guide");
}

// A page that opens a link whatever button lets go of it, its context menu kept shut.
constexpr const char* kBrainAnyButtonPage = R"(<!doctype html><html><head><title>start</title></head>
<body style="margin:0"><a id="out" href="https://docs.example.test/guide"
  style="display:block;width:100vw;height:100vh">guide</a>
<script>
const link = document.getElementById("out");
link.addEventListener("contextmenu", (event) => event.preventDefault());
link.addEventListener("auxclick", (event) => { event.preventDefault(); location.href = link.href; });
document.title = "ready";
</script></body></html>)";

// A right click on a link never opens it, though the engine calls the page's going there a
// link click; a middle click there does.
TEST_F(BrainViewFixture, ARightClickOnALinkNeverOpensIt) {
  ASSERT_NE(showReadyPage(kBrainAnyButtonPage), nullptr);
  const kit::testing::LogCapture log;

  EXPECT_TRUE(clickUntil(Qt::RightButton, QPoint(200, 150),
                         [&] { return log.text().contains(u"not opened in the browser"); }))
      << log.text().toStdString();
  EXPECT_TRUE(opener.opened.isEmpty());
  QTest::mouseClick(&window, Qt::MiddleButton, {}, QPoint(200, 150));
  expectOpensOnly("https://docs.example.test/guide");
}

// A link the page keeps from opening when it is clicked, and sends the view to when the page
// scrolls. Its title says when it holds the link and when it scrolled.
constexpr const char* kBrainHeldLinkPage = R"(<!doctype html><html><head><title>start</title></head>
<body style="margin:0;height:3000px"><a id="held" href="https://docs.example.test/held"
  style="display:block;width:200px;height:100px">held</a>
<script>
let held = null;
const link = document.getElementById("held");
link.addEventListener("click", (event) => { event.preventDefault(); held = link.href; document.title = "held"; });
addEventListener("scroll", () => {
  document.title = "scrolled";
  if (held) location.href = held;
});
document.title = "ready";
</script></body></html>)";

// A link the page held back from a click does not open on a later click elsewhere: here on
// the arrow of the page's scroll bar, which the page's scripts never see as a click.
TEST_F(BrainViewFixture, ALinkThePageHeldBackDoesNotOpenOnALaterClick) {
  QObject* web = showReadyPage(kBrainHeldLinkPage);
  ASSERT_NE(web, nullptr);
  const kit::testing::LogCapture log;

  ASSERT_TRUE(clickUntil(Qt::LeftButton, QPoint(100, 50), [&] { return web->property("title").toString() == u"held"; }));
  ASSERT_TRUE(
      clickUntil(Qt::LeftButton, QPoint(393, 293), [&] { return web->property("title").toString() == u"scrolled"; }))
      << "the scroll bar's arrow did not scroll the page";
  expectTurnedAway(log);
  EXPECT_TRUE(opener.opened.isEmpty());
}

QCoro::Task<kit::api::Result<void>> acceptedBrainProbe(kit::api::ApiOperation<void>) { co_return kit::api::Result<void>{}; }

// A signed-in account whose sign-in check passes: the page goes on to its web view.
kit::brain::BrainPageAccount acceptedBrainAccount() {
  return {[] { return true; }, [] { return QStringLiteral("ws_1"); }, [] { return std::optional<QString>(); },
          acceptedBrainProbe};
}

bool brainPortAnswers(quint16 port) {
  QTcpSocket socket;
  socket.connectToHost(QStringLiteral("127.0.0.1"), port);
  return socket.waitForConnected(2000);
}

TEST_F(BrainViewFixture, LeavingTheReadyPageClosesItsPort) {
  kit::brain::BrainPageModel model(acceptedBrainAccount());
  auto page = showBrainView(model);
  ASSERT_TRUE(page);
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->findChild<BrainProfile*>() != nullptr; }, 10000));
  const quint16 port = static_cast<quint16>(page->findChild<BrainProfile*>()->entryUrl().port());
  ASSERT_NE(port, 0);
  EXPECT_TRUE(brainPortAnswers(port));

  model.loadFailed(2, -2);
  EXPECT_EQ(model.phase(), kit::brain::BrainPageModel::Phase::Failed);
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->findChild<BrainProfile*>() == nullptr; }, 10000));
  EXPECT_FALSE(brainPortAnswers(port));
}

// A page the web view cannot load shows a sentence of ours: the engine's own text is the
// template of its error page, markup included.
TEST_F(BrainViewFixture, AFailedLoadSaysWhatHappenedInPlainWords) {
  fake.on("GET", "/brain", Reply{404, "", "text/html"});
  kit::brain::BrainPageModel model(acceptedBrainAccount());
  auto page = showBrainView(model);
  ASSERT_TRUE(page);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.phase() == kit::brain::BrainPageModel::Phase::Failed; }, 30000));
  EXPECT_EQ(model.message().toStdString(), "Could not load the brain page (the server answered with status 404).");
}

// A page with two controls of its own, for the keyboard to walk; its title says which one has
// the keyboard, or "out" once the keyboard left the page.
constexpr const char* kBrainKeysPage = R"(<!doctype html><html><head><title>ready</title></head><body>
<a id="one" href="#one">one</a> <a id="two" href="#two">two</a>
<script>
document.addEventListener('focusin', (event) => { document.title = 'on ' + event.target.id; });
document.addEventListener('focusout', () => { document.title = 'out'; });
</script></body></html>)";

// The map is a stop of the keyboard like any control, its ring round it while the keyboard is
// inside; Tab walks the page's own controls and, past the last, goes on to the window's next
// control, Shift+Tab before the first to its previous one; Ctrl+Tab and Ctrl+Shift+Tab leave
// from anywhere inside, which the map says while the keyboard is in it.
TEST_F(BrainViewFixture, TheKeyboardEntersTheMapAndLeavesIt) {
  fake.on("GET", "/brain", Reply{200, kBrainKeysPage, "text/html"});
  window.resize(400, 300);
  window.show();
  auto row = load(R"(
    import QtQuick
    import Velmora.Bar
    Column {
      property var access
      GhostButton { objectName: "before"; text: "Before" }
      BrainWebHost { objectName: "map"; width: 400; height: 200; access: parent.access }
      GhostButton { objectName: "after"; text: "After" }
    }
  )");
  ASSERT_TRUE(row);
  QQuickItem* before = testing::itemNamed(row.get(), "before");
  QQuickItem* map = testing::itemNamed(row.get(), "map");
  QQuickItem* after = testing::itemNamed(row.get(), "after");
  QObject* web = nullptr;
  for (QObject* child : map->findChildren<QObject*>())
    if (QByteArray(child->metaObject()->className()).contains("WebEngineView")) web = child;
  ASSERT_TRUE(web && QTest::qWaitFor([&] { return web->property("title").toString() == u"ready"; }, 30000));
  window.requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const auto inMap = [&] { return window.activeFocusItem() && map->isAncestorOf(window.activeFocusItem()); };
  // The page's control with the keyboard, once the page has moved it there.
  const auto onControl = [&](const char* id) {
    const QString title = QStringLiteral("on ") + QLatin1StringView(id);
    return QTest::qWaitFor([&] { return inMap() && web->property("title").toString() == title; }, 20000);
  };
  const auto reaches = [&](QQuickItem* control) {
    return QTest::qWaitFor([&] { return control->hasActiveFocus(); }, 20000);
  };
  QQuickItem* ring = testing::itemNamed(map, "focusRing");
  const auto ringShown = [&] { return ring && ring->isVisible(); };
  QQuickItem* hint = testing::itemNamed(map, "leaveHint");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(testing::itemNamed(hint, "leaveHintText")->property("text").toString(),
            "Ctrl+Tab or Ctrl+Shift+Tab leaves the map");
  const auto saysHowToLeave = [&] { return hint->isVisible() && hint->width() > 0; };

  // Tab: into the map, through its controls, and on past the last.
  before->forceActiveFocus(Qt::TabFocusReason);
  QTest::keyClick(&window, Qt::Key_Tab);
  EXPECT_TRUE(onControl("one"));
  EXPECT_TRUE(ringShown());
  EXPECT_TRUE(saysHowToLeave());
  QTest::keyClick(&window, Qt::Key_Tab);
  EXPECT_TRUE(onControl("two"));
  QTest::keyClick(&window, Qt::Key_Tab);
  EXPECT_TRUE(reaches(after));
  EXPECT_FALSE(ringShown());
  EXPECT_FALSE(saysHowToLeave());

  // Shift+Tab: back in at the last control, and on past the first.
  QTest::keyClick(&window, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(onControl("two"));
  QTest::keyClick(&window, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(onControl("one"));
  QTest::keyClick(&window, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(reaches(before));

  // Ctrl+Tab and Ctrl+Shift+Tab: out at once.
  QTest::keyClick(&window, Qt::Key_Tab);
  EXPECT_TRUE(onControl("one"));
  QTest::keyClick(&window, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_TRUE(reaches(after));
  QTest::keyClick(&window, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(onControl("two"));
  QTest::keyClick(&window, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(reaches(before));
  EXPECT_FALSE(saysHowToLeave());
}

}  // namespace
}  // namespace velmora::bar
