/*
 * Drives the AskView page in a real window against scripted network replies, from typing a
 * question to the page showing the answer, its sources and links. The fixture owns the transport,
 * router, model, engine and window; a test scripts any replies of its own, calls load(), then
 * reads QML properties by object name or model and router state. Replies and QML delegates arrive
 * through the event loop, so tests wait with qWaitFor before they check. What a click leads to is
 * read from the router, and how often the network was asked from the transport's counts.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "kit/api/records/answer.hpp"
#include "kit/api/records/sources.hpp"
#include "kit/api/testing/scripted_transport.hpp"
#include "kit/ask/ask_page_model.hpp"
#include "kit/navigation/router.hpp"
#include "kit/platform/testing/platform_doubles.hpp"
#include "shell/engine.hpp"

namespace velmora::bar {
namespace {

using kit::testing::Scripted;
using kit::testing::ScriptedTransport;

// Two sources for two cases: the first has a url and markup in its title, the second has only a
// title and so nothing to open.
const QByteArray kAskViewAnswer =
    R"({"answer":"See the onboarding page.","citations":[)"
    R"({"title":"<b>Onboarding</b>","url":"https://brain.test/wiki?slug=onboarding","quote":"Start here"},)"
    R"({"title":"Hallway talk"}]})";

// Both parameters are taken by value, so the coroutine's frame keeps the transport and the
// operation alive while a request is suspended. References would dangle once the calling lambda
// returned.
template <class T>
QCoro::Task<kit::api::Result<T>> askViewCall(std::shared_ptr<ScriptedTransport> transport,
                                              kit::api::ApiOperation<T> operation) {
  auto running = operation(kit::api::APIClient(QUrl("https://brain.test"), QStringLiteral("tok"), transport));
  co_return co_await std::move(running);
}

class AskViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Default replies for the two routes the page uses. A test that needs others scripts the same
    // route again before load().
    transport->on("POST", "/v1/ask", {Scripted::json(200, kAskViewAnswer)});
    transport->on("GET", "/v1/sources/projects", {Scripted::json(200, R"({"projects":[]})")});
    prepareEngine(engine);
    window.resize(700, 600);
    window.show();
  }

  std::unique_ptr<QQuickItem> load(const QString& launchQuestion = {}) {
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Velmora.Bar\nAskView { width: 700; height: 600 }",
                      QUrl("qrc:/ask_view_test.qml"));
    // Initial properties are set before the component completes, so bindings and completion
    // handlers already see the model and the launch question.
    auto* made = component.createWithInitialProperties(
        {{"model", QVariant::fromValue(&model)}, {"launchQuestion", launchQuestion}});
    // A fatal ASSERT needs a function returning void, so a failed creation is recorded here and
    // the null result stops the test at its own ASSERT_TRUE(page).
    EXPECT_NE(made, nullptr) << component.errorString().toStdString();
    auto* item = qobject_cast<QQuickItem*>(made);
    // This sets only the visual parent, which puts the page in the window's scene for layout and
    // key events. Ownership stays with the returned pointer, so the page goes before the fixture's
    // engine and model.
    if (item) item->setParentItem(window.contentItem());
    return std::unique_ptr<QQuickItem>(item);
  }

  static QObject* named(QObject* root, const char* name) { return root->findChild<QObject*>(QString::fromLatin1(name)); }

  // Repeater rows are visual children only.
  static void collectCitationRows(QQuickItem* item, QList<QObject*>& rows) {
    // A row is added before its own children are searched, so the list follows the order of the
    // visual tree. The class name is matched by its start because QML appends a generated suffix
    // to it.
    for (QQuickItem* child : item->childItems()) {
      if (QByteArray(child->metaObject()->className()).startsWith("CitationRow")) rows.append(child);
      collectCitationRows(child, rows);
    }
  }
  static QList<QObject*> citationRows(QQuickItem* root) {
    QList<QObject*> rows;
    collectCitationRows(root, rows);
    return rows;
  }

  std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
  kit::window::Router router;
  kit::testing::RecordingUrlOpener opener;
  // The model takes references to the fixture's objects and its lambdas capture this, so
  // transport, router and opener are declared above it. Engine and window come below and are
  // destroyed first.
  kit::ask::AskPageModel model{
      [this](kit::api::ApiOperation<kit::api::Answer> op) { return askViewCall(transport, std::move(op)); },
      [this](kit::api::ApiOperation<std::vector<kit::api::SourceProject>> op) {
        return askViewCall(transport, std::move(op));
      },
      router, opener, [] { return QUrl("https://brain.test"); }};
  QQmlEngine engine;
  QQuickWindow window;
};

TEST_F(AskViewFixture, ReturnAsksAndTheAnswerShowsItsSources) {
  auto page = load();
  ASSERT_TRUE(page);
  QObject* field = named(page.get(), "question");
  QObject* button = named(page.get(), "askButton");
  QObject* placeholder = named(page.get(), "placeholder");
  ASSERT_TRUE(field && button && placeholder);
  EXPECT_EQ(placeholder->property("title").toString(), u"Ask anything your wiki knows");
  EXPECT_FALSE(button->property("enabled").toBool());

  // Spaces alone do not count as a question, so the button stays disabled.
  field->setProperty("text", QStringLiteral("   "));
  EXPECT_FALSE(button->property("enabled").toBool());
  field->setProperty("text", QStringLiteral("why?"));
  EXPECT_TRUE(button->property("enabled").toBool());
  // The key event goes to the window and from there to the item with active focus, so the field
  // must have focus before Return is sent.
  window.requestActivate();
  QMetaObject::invokeMethod(field, "forceActiveFocus");
  QTest::keyClick(&window, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.showsAnswer(); }, 5000));

  EXPECT_FALSE(placeholder->property("visible").toBool());
  EXPECT_EQ(named(page.get(), "asked")->property("text").toString(), u"why?");
  EXPECT_EQ(field->property("text").toString(), u"why?");  // the field keeps its text
  const QList<QObject*> rows = citationRows(page.get());
  ASSERT_EQ(rows.size(), 2);
  // The title arrives with its tags as literal characters, not stripped or interpreted.
  EXPECT_EQ(rows[0]->property("title").toString(), u"<b>Onboarding</b>");
  EXPECT_TRUE(rows[0]->property("enabled").toBool());
  // The second citation has no url, so its row cannot be clicked.
  EXPECT_FALSE(rows[1]->property("enabled").toBool());
  QMetaObject::invokeMethod(rows[0], "clicked");
  EXPECT_EQ(router.pendingSlug(), u"onboarding");
  EXPECT_EQ(router.destination(), kit::window::Destination::Wiki);
  EXPECT_EQ(transport->count("POST", "/v1/ask"), 1u);
}

TEST_F(AskViewFixture, TheProjectPickerOffersTheSortedNamesAndScopesTheQuestion) {
  // The names come unsorted and in mixed case. Comparing by character code would put "beta" after
  // "R&D"; the expected order Alpha, beta, R&D ignores case.
  transport->on("GET", "/v1/sources/projects",
                {Scripted::json(200, R"({"projects":[{"project":"beta","sources":1},)"
                                     R"({"project":"R&D","sources":1},{"project":"Alpha","sources":1}]})")});
  auto page = load();
  ASSERT_TRUE(page);
  QObject* picker = named(page.get(), "projectPicker");
  ASSERT_TRUE(picker);
  // The model holds the three project names only; "All Projects" is an extra entry of the picker,
  // which therefore lists four.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.projects()->names().size() == 3; }, 5000));
  const auto entries = [picker] {
    QStringList texts;
    for (int i = 0; i < picker->property("count").toInt(); ++i) {
      QString text;
      QMetaObject::invokeMethod(picker, "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, i));
      texts << text;
    }
    return texts;
  };
  EXPECT_EQ(entries(), (QStringList{"All Projects", "Alpha", "beta", "R&D"}));
  EXPECT_EQ(picker->property("displayText").toString(), u"All Projects");

  // Invokes the picker's signal directly instead of opening its popup. With "All Projects" at
  // index 0, "R&D" lands at 3.
  QMetaObject::invokeMethod(picker, "chosen", Q_ARG(QString, QStringLiteral("R&D")));
  EXPECT_EQ(model.project(), u"R&D");
  EXPECT_EQ(picker->property("displayText").toString(), u"R&D");
  EXPECT_EQ(picker->property("currentIndex").toInt(), 3);
  EXPECT_EQ(named(page.get(), "placeholder")->property("message").toString(), u"Scoped to R&D.");
}

// The question field grows to four lines and then scrolls: a long paste leaves the answer
// where it was.
TEST_F(AskViewFixture, ALongQuestionStopsGrowingAtFourLines) {
  auto page = load();
  ASSERT_TRUE(page);
  auto* field = qobject_cast<QQuickItem*>(named(page.get(), "question"));
  auto* content = qobject_cast<QQuickItem*>(named(page.get(), "placeholder"));
  ASSERT_TRUE(field && content);
  // The placeholder's top edge stands in for the field's height: it moves down as the field above
  // it grows.
  const auto contentTop = [&] {
    window.grabWindow();  // lays the page out
    return content->mapToItem(page.get(), QPointF()).y();
  };
  const qreal oneLine = contentTop();
  field->setProperty("text", QStringLiteral("one\ntwo\nthree\nfour"));
  const qreal fourLines = contentTop();
  EXPECT_GT(fourLines, oneLine);  // it grows up to four lines
  // Forty repeats give forty line breaks, far past the limit, yet the content must sit exactly
  // where four lines put it.
  field->setProperty("text", QStringLiteral("a line\n").repeated(40));
  EXPECT_EQ(contentTop(), fourLines);
  EXPECT_EQ(field->property("text").toString().count(u'\n'), 40);  // all kept, scrolled
}

// A long question above its answer shows in four lines at most, so the answer stays in sight;
// a button the keyboard reaches shows it whole, and cut again.
TEST_F(AskViewFixture, ALongAskedQuestionKeepsToFourLinesUntilShownWhole) {
  // The 62-character phrase repeated 14 times, less the final space, is 867 characters, too long
  // for four lines at this width.
  auto page = load(QStringLiteral("How does the launch plan change for our partners in the north ").repeated(14).trimmed());
  ASSERT_TRUE(page);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.showsAnswer(); }, 5000));
  auto* asked = qobject_cast<QQuickItem*>(named(page.get(), "asked"));
  auto* answer = qobject_cast<QQuickItem*>(named(page.get(), "answer"));
  ASSERT_TRUE(asked && answer);
  window.grabWindow();  // lays the page out
  EXPECT_EQ(asked->property("lineCount").toInt(), 4);
  EXPECT_TRUE(asked->property("truncated").toBool());
  // The page is 600 high, so the answer must begin above 450.
  EXPECT_LT(answer->mapToItem(page.get(), QPointF()).y(), page->height() * 3 / 4) << "the answer starts in sight";
  auto* whole = qobject_cast<QQuickItem*>(named(page.get(), "wholeQuestion"));
  ASSERT_TRUE(whole && whole->isVisible());
  EXPECT_TRUE(whole->activeFocusOnTab());

  QMetaObject::invokeMethod(whole, "clicked");
  // Line count and truncation follow the layout, so the page is laid out again after each click
  // before they are read.
  window.grabWindow();
  EXPECT_GT(asked->property("lineCount").toInt(), 4);
  EXPECT_FALSE(asked->property("truncated").toBool());
  QMetaObject::invokeMethod(whole, "clicked");
  window.grabWindow();
  EXPECT_EQ(asked->property("lineCount").toInt(), 4);
}

TEST_F(AskViewFixture, TheLaunchQuestionIsAskedOnceWhenShown) {
  auto page = load(QStringLiteral("What changed in R&D?"));
  ASSERT_TRUE(page);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.showsAnswer(); }, 5000));
  EXPECT_EQ(model.asked(), u"What changed in R&D?");
  // The wait ends with the answer shown, so a count of one means the launch question was sent
  // without a key press and not repeated.
  EXPECT_EQ(transport->count("POST", "/v1/ask"), 1u);
  EXPECT_EQ(transport->count("GET", "/v1/sources/projects"), 1u);
}

TEST_F(AskViewFixture, TheAnswerIsDrawnAsMarkdownWhosePageLinksOpenTheWiki) {
  // In the raw string \n stays an escape for the JSON parser, which turns the pair into a blank
  // line: one heading block and one paragraph block.
  transport->on("POST", "/v1/ask",
                {Scripted::json(200, R"({"answer":"## Plan\n\nSee [[launch-plan|the plan]] and <b>this</b>.","citations":[]})")});
  auto page = load(QStringLiteral("plan?"));
  ASSERT_TRUE(page);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.showsAnswer(); }, 5000));
  QObject* answer = named(page.get(), "answer");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->property("markdown").toString(), model.answerText());
  // Both blocks are laid out: the view is as tall as its content.
  const auto block = [answer](int row) -> QObject* {
    // Stays null while the list has no delegate for the row, and the delegate's "item" may be null
    // too, so callers can poll until the block exists.
    QQuickItem* made = nullptr;
    QMetaObject::invokeMethod(answer, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, made), Q_ARG(int, row));
    return made ? made->property("item").value<QObject*>() : nullptr;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return block(1) != nullptr; }, 5000));
  EXPECT_EQ(block(0)->objectName(), u"markdownHeading");
  QObject* paragraph = block(1);
  EXPECT_EQ(paragraph->objectName(), u"markdownParagraph");
  EXPECT_GT(answer->property("height").toDouble(), 0);
  // Equal heights mean the answer does not scroll within itself.
  EXPECT_EQ(answer->property("height").toDouble(), answer->property("contentHeight").toDouble());
  // Markup of the answer is text; the wiki link is a link.
  const QString drawn = paragraph->property("text").toString();
  EXPECT_TRUE(drawn.contains(u"&lt;b&gt;this&lt;/b&gt;")) << drawn.toStdString();
  // In [[launch-plan|the plan]] the part before the bar becomes the link's address.
  EXPECT_TRUE(drawn.contains(u"velmora://page/launch-plan")) << drawn.toStdString();

  // A QML function with untyped parameters takes QVariant, so the argument must be passed as one
  // for the call to match.
  QMetaObject::invokeMethod(answer, "openLink", Q_ARG(QVariant, QStringLiteral("velmora://page/launch-plan")));
  EXPECT_EQ(router.pendingSlug(), u"launch-plan");
  EXPECT_EQ(router.destination(), kit::window::Destination::Wiki);
}

}  // namespace
}  // namespace velmora::bar
