// The whole app over the outside-text answers and home, with long values added: a repository
// path of 300 characters, a model name and a workspace id with nowhere to break, a long
// provider name with a long label of its variable, and a long question. At the window's least
// size, its default size and a wide one, every item drawn in each pane (the sidebar, the page,
// a split page's list and detail) and in each sheet lies inside it, a sheet's buttons are in
// view whole, and no two cells of a grid of facts are drawn over each other.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

#include "item_named.hpp"
#include "kit/navigation/destination.hpp"
#include "kit/navigation/router.hpp"
#include "outside/hostile_home.hpp"
#include "shell/app_shell.hpp"
#include "shell/app_state.hpp"
#include "shell/launch_options.hpp"
#include "whole_app.hpp"

Q_IMPORT_QML_PLUGIN(Velmora_BarPlugin)

namespace velmora::bar {
namespace {

using kit::window::Destination;

testing::HostileHome* home = nullptr;

// A checkout more than 300 characters below the home folder.
QString longRepo() {
  QString path = QStringLiteral("work/clients-and-partners");
  for (int i = 0; path.size() < 270; ++i)
    path += QStringLiteral("/integration-workspace-%1").arg(i, 2, 10, QLatin1Char('0'));
  return path + QStringLiteral("/velmora-desktop-companion-for-linux");
}
const QString kModel = QStringLiteral("claudeopus5experimentalpreview").repeated(4);
const QString kWorkspaceId = QStringLiteral("northwindlabsplatformengineering").repeated(3);
const QString kProvider = QStringLiteral(
    "Anthropic through the Northwind Labs Enterprise Gateway for Regulated Industries (EU Sovereign Cloud)");
const QString kVariableLabel = QStringLiteral(
    "Resource name for Northwind Regional Inference Gateway Consortium for Extremely Long Provider Names International");
const QString kQuestion = QStringLiteral("How does the launch plan change for our partners in the north ").repeated(16);

// The service's answers that carry long values, by file: @REPO@ stands for the long checkout,
// @PROVIDER@ for the provider's name, @LABEL@ for its variable's label, @MODEL@ for the model's.
// The main model goes through that provider, the research model through a custom endpoint.
constexpr std::pair<const char*, const char*> kLongAnswers[] = {
    {"GET_assets_providers.json.json",
     R"({"builtin":[{"id":"anthropic","name":"Anthropic","auth":"x-api-key","wire":"anthropic",)"
     R"("site":"https://console.anthropic.test"}],)"
     R"("providers":[{"id":"northwind","name":"@PROVIDER@","auth":"bearer","wire":"anthropic",)"
     R"("site":"https://console.northwind.test","variables":[{"name":"resource","label":"@LABEL@",)"
     R"("placeholder":"@LABEL@"}]}]})"},
    {"GET_v1_models.json",
     R"([{"role":"main","provider":"northwind","model":"@MODEL@","key":"sk-ant-…7f3a","status":"works","missing":[]},)"
     R"({"role":"research","provider":"custom","model":"@MODEL@","base_url":"https://llm.internal.test/v1",)"
     R"("wire":"openai","auth":"bearer","key":"…91c2","status":"works","missing":[]}])"},
    {"GET_v1_sources.json",
     R"({"sources":[{"id":"src_h1","kind":"agent_log","project":"@REPO@","path":"@REPO@/s-1.jsonl",)"
     R"("created_at":"2026-12-16T09:12:00Z"}]})"},
    {"GET_v1_sources_projects.json", R"({"projects":[{"project":"@REPO@","sources":3},{"project":"R&D","sources":1}]})"},
    // A good answer where the outside-text one fails, so that Usage shows its limits.
    {"GET_v1_settings_budgets.json",
     R"({"settings":{"coding_agents":{"daily_tokens":{"value":2000000,"source":"workspace"},"batch":{"value":5}},)"
     R"("spend":{"monthly_cents":{"value":25000,"source":"workspace"}}},"usage":{"compile_tokens_today":1234567}})"},
};

QByteArray compact(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n'; }

// A transcript of a session worked in `cwd`: a question, and an answer by `model` when one is given.
QByteArray transcript(const QString& session, const QString& cwd, const QString& stamp, const QString& model = {}) {
  const QJsonObject question{{"type", "user"}, {"sessionId", session}, {"cwd", cwd}, {"uuid", session + "-q"},
                             {"timestamp", stamp}, {"message", QJsonObject{{"role", "user"}, {"content", "hello"}}}};
  if (model.isEmpty()) return compact(question);
  const QJsonObject message{{"role", "assistant"},
                            {"id", session + "-m"},
                            {"type", "message"},
                            {"model", model},
                            {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "Hello."}}}},
                            {"usage", QJsonObject{{"input_tokens", 123456}, {"output_tokens", 7890}}}};
  const QJsonObject answer{{"type", "assistant"}, {"sessionId", session}, {"cwd", cwd}, {"uuid", session + "-a"},
                           {"parentUuid", session + "-q"}, {"timestamp", stamp}, {"message", message}};
  return compact(question) + compact(answer);
}

// The long values, written over the outside-text answers and into its home: the newest local
// session lives in the long checkout and names the long model, an older one in a checkout
// whose path wraps to two lines; the outside-text repository is opted in to the long
// workspace id, which has no sign-in here.
bool addLongValues(const QString& fixtures, const QString& homeFolder) {
  const QDir home(homeFolder);
  QDir answers(fixtures);
  const QString repo = home.filePath(longRepo());
  const QString wrapping = home.filePath(QStringLiteral("src/velmora-desktop-companion-for-linux"));
  for (const auto& [name, answer] : kLongAnswers) {
    QString text = QString::fromUtf8(answer);
    text.replace(QStringLiteral("@REPO@"), repo).replace(QStringLiteral("@PROVIDER@"), kProvider);
    text.replace(QStringLiteral("@LABEL@"), kVariableLabel);
    if (!testing::writeFile(answers.filePath(name), text.replace(QStringLiteral("@MODEL@"), kModel).toUtf8()))
      return false;
  }
  const QString hostileRepo = home.filePath(QStringLiteral("work/") + testing::HostileHome::name());
  const QJsonObject optIn{{"version", 2},
                          {"allowed", QJsonArray{hostileRepo}},
                          {"workspace", QJsonObject{{hostileRepo, kWorkspaceId}}}};
  const QString refusal = QStringLiteral("GET_v1_settings_budgets.json.status");
  return (!answers.exists(refusal) || answers.remove(refusal)) &&
         testing::writeFile(home.filePath(".config/velmora/logs-allow.json"), compact(optIn)) &&
         QDir().mkpath(repo) && QDir().mkpath(wrapping) &&
         testing::writeFile(home.filePath(".claude/projects/long/s-long.jsonl"),
                            transcript("s-long", repo, "2026-12-17T09:00:00.000Z", kModel)) &&
         testing::writeFile(home.filePath(".claude/projects/wrap/s-wrap.jsonl"),
                            transcript("s-wrap", wrapping, "2026-12-15T16:05:00.000Z"));
}

// What a report calls an item: its type, its name or its nearest named holder, its text.
QString nameOf(const QQuickItem* item) {
  QString name = QString::fromLatin1(item->metaObject()->className()).section(QStringLiteral("_QML"), 0, 0);
  QString own = item->objectName();
  for (const QQuickItem* up = item->parentItem(); own.isEmpty() && up; up = up->parentItem())
    if (!up->objectName().isEmpty()) own = QStringLiteral("in ") + up->objectName();
  name += u' ' + own;
  const QString text = item->property("text").toString();
  if (!text.isEmpty()) name += QStringLiteral(" \"") + (text.size() > 32 ? text.left(32) + u'…' : text) + u'"';
  return name;
}

QString spanOf(const QRectF& box) {
  return QStringLiteral("[%1..%2 x %3..%4]").arg(box.left(), 0, 'f', 0).arg(box.right(), 0, 'f', 0)
      .arg(box.top(), 0, 'f', 0).arg(box.bottom(), 0, 'f', 0);
}

// Shown: visible, and not faded out by it or a holder.
bool shown(const QQuickItem* item) {
  if (!item->isVisible()) return false;
  for (const QQuickItem* up = item; up; up = up->parentItem())
    if (up->opacity() <= 0.01) return false;
  return true;
}

bool isText(const QQuickItem* item) { return item->inherits("QQuickText") || item->inherits("QQuickTextEdit"); }

// Whether the item paints anything itself: a clear rectangle or an empty text paints nothing.
bool paints(const QQuickItem* item) {
  if (!(item->flags() & QQuickItem::ItemHasContents)) return false;
  if (isText(item)) return !item->property("text").toString().isEmpty();
  if (item->inherits("QQuickRectangle")) {
    const auto* border = item->property("border").value<QObject*>();
    const bool edged = border && border->property("width").toReal() > 0 &&
                       border->property("color").value<QColor>().alpha() > 0;
    return item->property("color").value<QColor>().alpha() > 0 || edged;
  }
  return true;
}

// Where the item paints, in its own coordinates: its box, and for a text that does not clip,
// the lines it lays out, placed by its alignment (a word too long for the width runs past it).
QRectF painted(const QQuickItem* item) {
  const QRectF box(0, 0, item->width(), item->height());
  if (!isText(item) || item->clip()) return box;
  const qreal width = item->property("contentWidth").toReal();
  const qreal height = item->property("contentHeight").toReal();
  const int across = item->property("effectiveHorizontalAlignment").toInt();
  const int down = item->property("verticalAlignment").toInt();
  const qreal x = across & Qt::AlignRight ? box.width() - width : across & Qt::AlignHCenter ? (box.width() - width) / 2 : 0;
  const qreal y = down & Qt::AlignBottom ? box.height() - height : down & Qt::AlignVCenter ? (box.height() - height) / 2 : 0;
  return box.united(QRectF(x, y, width, height));
}

// A scroller that moves its content sideways (a wide table): what lies past its sides is
// scrolled to, not cut.
bool scrollsSideways(const QQuickItem* view) {
  constexpr int kVerticalFlick = 2;
  return view->property("flickableDirection").toInt() != kVerticalFlick &&
         view->property("contentWidth").toReal() > view->width() + 0.5;
}

constexpr qreal kSlack = 1;

// The walk of one pane: each item that paints must lie inside the pane, as far as it shows
// through the clipping and scrolling items between them (an item below a scroller's edge is
// scrolled to, but none may run past a scroller's sides); a pane inside the pane is walked
// on its own.
class PaneWalk {
 public:
  PaneWalk(QQuickItem* pane, const QList<QQuickItem*>& panes) : pane_(pane), panes_(panes) {}

  QStringList faults() {
    visit(pane_);
    return faults_;
  }

 private:
  QRectF inPane(const QQuickItem* item, const QRectF& box) const { return item->mapRectToItem(pane_, box); }
  QRectF bounds() const { return QRectF(0, 0, pane_->width(), pane_->height()).adjusted(-kSlack, -kSlack, kSlack, kSlack); }

  void visit(QQuickItem* item) {
    for (QQuickItem* child : item->childItems()) {
      if (!shown(child)) continue;
      if (panes_.contains(child)) {
        if (!bounds().contains(inPane(child, QRectF(0, 0, child->width(), child->height()))))
          faults_ << nameOf(child) + QStringLiteral(" lies outside ") + nameOf(pane_);
        continue;
      }
      if (paints(child)) check(child);
      if (child->objectName() == u"facts") checkCells(child);
      visit(child);
    }
  }

  void check(QQuickItem* item) {
    QRectF box = inPane(item, painted(item));
    const QRectF whole = box;
    for (QQuickItem* up = item->parentItem(); up && up != pane_; up = up->parentItem()) {
      const QRectF room = inPane(up, QRectF(0, 0, up->width(), up->height()));
      if (up->inherits("QQuickFlickable")) {
        if (!scrollsSideways(up) && (box.left() < room.left() - kSlack || box.right() > room.right() + kSlack)) {
          faults_ << nameOf(item) + u' ' + spanOf(whole) + QStringLiteral(" runs past the sides of ") + nameOf(up) +
                         u' ' + spanOf(room);
          return;
        }
        box &= room;
      } else if (up->clip()) {
        box &= room;
      }
      if (box.width() <= 0 || box.height() <= 0) return;  // scrolled or clipped out of sight
    }
    if (!bounds().contains(box))
      faults_ << nameOf(item) + u' ' + spanOf(whole) + QStringLiteral(" lies outside ") + nameOf(pane_) + u' ' +
                     spanOf(QRectF(0, 0, pane_->width(), pane_->height()));
  }

  // Where an item and what it holds paint, in `into`'s coordinates.
  static QRectF extent(const QQuickItem* item, const QQuickItem* into) {
    QRectF all = paints(item) ? item->mapRectToItem(into, painted(item)) : QRectF();
    for (const QQuickItem* child : item->childItems())
      if (shown(child)) all |= extent(child, into);
    return all;
  }

  // No cell of a grid of facts (a label and its value a row) is drawn over another: a value
  // that wraps to more lines than its row was given would run into the row below.
  void checkCells(const QQuickItem* grid) {
    QList<const QQuickItem*> cells;
    for (const QQuickItem* child : grid->childItems())
      if (shown(child)) cells << child;
    for (qsizetype i = 0; i < cells.size(); ++i)
      for (qsizetype j = i + 1; j < cells.size(); ++j) {
        const QRectF first = extent(cells[i], grid);
        const QRectF second = extent(cells[j], grid);
        const QRectF both = first & second;
        if (both.width() > kSlack && both.height() > kSlack)
          faults_ << nameOf(cells[i]) + u' ' + spanOf(first) + QStringLiteral(" is drawn over ") + nameOf(cells[j]) +
                         u' ' + spanOf(second);
      }
  }

  QQuickItem* pane_;
  const QList<QQuickItem*>& panes_;
  QStringList faults_;
};

QList<QQuickItem*> shownNamed(QQuickWindow* window, const QString& name) {
  QList<QQuickItem*> found;
  for (QObject* object : testing::everything(window))
    if (auto* item = qobject_cast<QQuickItem*>(object); item && item->objectName() == name && shown(item)) found << item;
  return found;
}

// Everything laid out: the items' places stay the same for a while.
void settle(QQuickWindow* window) {
  const auto places = [window] {
    QList<QRectF> all;
    for (QObject* object : testing::everything(window))
      if (auto* item = qobject_cast<QQuickItem*>(object); item && item->isVisible())
        all << QRectF(item->x(), item->y(), item->width(), item->height());
    return all;
  };
  QList<QRectF> last;
  int same = 0;
  (void)QTest::qWaitFor(
      [&] {
        const QList<QRectF> now = places();
        same = now == last ? same + 1 : 0;
        last = now;
        return same >= 4;
      },
      20000);
}

struct Size {
  int width;
  int height;
  const char* name;
};
const Size sizes[] = {{900, 560, "least"}, {1180, 740, "default"}, {1600, 1000, "wide"}};

// The model editor opens on the main model (a provider with a variable) or on the research
// model (a custom endpoint, the tallest form), there with its notice after a Connect without a
// key: taller than the least window has room for.
enum class Sheet { None, ModelEditor, CustomModelEditor, NewNote };

// The buttons that end a sheet, which stay in view whatever the window's size.
QStringList endingButtons(Sheet sheet) {
  switch (sheet) {
    case Sheet::ModelEditor:
    case Sheet::CustomModelEditor:
      return {QStringLiteral("cancelButton"), QStringLiteral("connectButton")};
    case Sheet::NewNote:
      return {QStringLiteral("cancelNote"), QStringLiteral("saveNote")};
    case Sheet::None:
      break;
  }
  return {};
}

// Whether the whole of `item` shows: inside the window, and cut by none of the clipping or
// scrolling items it lies in.
bool wholeInView(const QQuickItem* item, const QQuickWindow* window) {
  const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  QRectF seen = box & QRectF(0, 0, window->width(), window->height());
  for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem())
    if (up->clip() || up->inherits("QQuickFlickable")) seen &= up->mapRectToScene(QRectF(0, 0, up->width(), up->height()));
  return !box.isEmpty() && seen.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(box);
}

struct Pane {
  const char* name;
  Destination destination;
  const char* ready;  // an item the page shows once its answers are in
  Sheet sheet = Sheet::None;
  const char* sheetReady = "";
  // The row the page selects once its list (`list`) shows: the model of the item `page` takes it.
  const char* page = "";
  const char* list = "";
  const char* select = "";
};
const Pane panes[] = {
    {"wiki", Destination::Wiki, "loadedPage"},
    {"ask", Destination::Ask, "answer"},
    {"timeline", Destination::Timeline, "transcript", Sheet::None, "", "timelinePage", "sourceList", "src_h1"},
    {"usage", Destination::Usage, "limitsCard"},
    {"brain", Destination::Brain, "retry"},
    {"sessions", Destination::Sessions, "transcriptTurns"},
    // A path that wraps to two lines at the default size.
    {"sessions_wrapping_path", Destination::Sessions, "transcriptTurns", Sheet::None, "", "sessionsPage", "sessionRows",
     "claude_code/s-wrap"},
    {"projects", Destination::Projects, "workspacePicker"},
    {"settings", Destination::Settings, "changeButton"},
    {"model_editor", Destination::Settings, "changeButton", Sheet::ModelEditor, "variable-resource"},
    {"custom_model_editor", Destination::Settings, "changeButton", Sheet::CustomModelEditor, "sheetError"},
    {"new_note", Destination::Wiki, "loadedPage", Sheet::NewNote, "noteTitle"},
};

void PrintTo(const Pane& pane, std::ostream* out) { *out << pane.name; }
void PrintTo(const Size& size, std::ostream* out) { *out << size.width << 'x' << size.height; }

// The app, made once for all the cases.
struct App {
  LaunchOptions options = LaunchOptions::parse(
      {QStringLiteral("VelmoraBar"), QStringLiteral("--api-fixtures"), home->fixtures(),
       QStringLiteral("--select-first"), QStringLiteral("--open-page"), QStringLiteral("plan"), QStringLiteral("--ask"),
       kQuestion});
  AppState state{options, {}};
  AppShell shell{state, options};
  QQuickWindow* window = testing::shownWindow();
};

class PanesFit : public ::testing::TestWithParam<std::tuple<Pane, Size>> {
 public:
  static void SetUpTestSuite() { app = std::make_unique<App>(); }
  static void TearDownTestSuite() { app.reset(); }

 protected:
  // The sheet of the case, open; none for a page.
  QObject* openSheet(Sheet sheet) {
    QQuickWindow* window = app->window;
    if (sheet == Sheet::ModelEditor || sheet == Sheet::CustomModelEditor) {
      const QString role = sheet == Sheet::ModelEditor ? QStringLiteral("role-Main") : QStringLiteral("role-Research");
      auto* row = qobject_cast<QQuickItem*>(testing::named(window, role));
      QMetaObject::invokeMethod(row ? testing::itemNamed(row, QStringLiteral("changeButton")) : nullptr, "clicked");
      QObject* editor = testing::named(window, QStringLiteral("editorSheet"));
      if (sheet == Sheet::CustomModelEditor && QTest::qWaitFor([&] { return editor->property("opened").toBool(); }))
        QMetaObject::invokeMethod(testing::itemNamed(editor->property("contentItem").value<QQuickItem*>(),
                                                     QStringLiteral("connectButton")),
                                  "clicked");
      return editor;
    }
    if (sheet == Sheet::NewNote) {
      QObject* note = testing::named(window, QStringLiteral("newNoteSheet"));
      QMetaObject::invokeMethod(note, "present");
      return note;
    }
    return nullptr;
  }
  void closeSheet(Sheet sheet, QObject* open) {
    if (sheet == Sheet::ModelEditor || sheet == Sheet::CustomModelEditor) QTest::keyClick(app->window, Qt::Key_Escape);
    if (sheet == Sheet::NewNote) QMetaObject::invokeMethod(open, "close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !open->property("visible").toBool(); }));
  }

  static std::unique_ptr<App> app;
};
std::unique_ptr<App> PanesFit::app;

TEST_P(PanesFit, EveryDrawnItemLiesInsideItsPane) {
  const auto& [pane, size] = GetParam();
  QQuickWindow* window = app->window;
  ASSERT_NE(window, nullptr);
  window->resize(size.width, size.height);
  app->state.router().setDestination(pane.destination);
  if (*pane.select) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownNamed(window, QString::fromLatin1(pane.list)).isEmpty(); }, 30000));
    QObject* page = testing::named(window, QString::fromLatin1(pane.page));
    ASSERT_NE(page, nullptr);
    page->property("model").value<QObject*>()->setProperty("selection", QString::fromLatin1(pane.select));
  }
  if (!QTest::qWaitFor([&] { return !shownNamed(window, QString::fromLatin1(pane.ready)).isEmpty(); }, 30000)) {
    testing::picture(window, QStringLiteral("panes-%1-%2-not-ready").arg(pane.name, size.name));
    FAIL() << pane.ready << " never shows";
  }
  QObject* sheet = openSheet(pane.sheet);
  if (sheet) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownNamed(window, QString::fromLatin1(pane.sheetReady)).isEmpty(); }))
        << pane.sheetReady << " never shows";
  }
  settle(window);
  for (const bool dark : {true, false}) {
    testing::setDark(window, dark);
    testing::picture(window, QStringLiteral("panes-%1-%2-%3").arg(pane.name, size.name, dark ? "dark" : "light"));
  }

  // The panes: the sidebar and the page, a split page's two sides; or the sheet, which lies
  // inside the window.
  QList<QQuickItem*> walked;
  if (sheet) {
    walked << sheet->property("contentItem").value<QQuickItem*>()->parentItem();
  } else {
    walked << shownNamed(window, QStringLiteral("sidebar")) << shownNamed(window, QStringLiteral("detailPage"))
           << shownNamed(window, QStringLiteral("listBox")) << shownNamed(window, QStringLiteral("detailBox"));
  }
  QStringList faults;
  const QRectF inWindow = QRectF(0, 0, window->width(), window->height()).adjusted(-kSlack, -kSlack, kSlack, kSlack);
  for (QQuickItem* walk : walked) {
    if (!inWindow.contains(walk->mapRectToScene(QRectF(0, 0, walk->width(), walk->height()))))
      faults << nameOf(walk) + QStringLiteral(" lies outside the window");
    faults << PaneWalk(walk, walked).faults();
  }
  for (const QString& name : endingButtons(pane.sheet)) {
    const QQuickItem* button = testing::itemNamed(walked.value(0), name);
    if (!button || !shown(button) || !wholeInView(button, window))
      faults << name + QStringLiteral(" is not in view whole");
  }
  if (sheet) closeSheet(pane.sheet, sheet);
  EXPECT_EQ(faults.join(u'\n').toStdString(), "");
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Pane, Size>>& info) {
  return std::string(std::get<0>(info.param).name) + '_' + std::get<1>(info.param).name;
}
INSTANTIATE_TEST_SUITE_P(EveryPaneAndSize, PanesFit, ::testing::Combine(::testing::ValuesIn(panes), ::testing::ValuesIn(sizes)),
                         caseName);

}  // namespace
}  // namespace velmora::bar

int main(int argc, char** argv) {
  velmora::bar::testing::HostileHome home;
  const velmora::bar::testing::AppProcess process(argv[0], home.fixtures(), QStringLiteral(VELMORA_BUNDLE_FONTS));
  // No listener: nothing may be fetched (the outside-text test makes sure), and port 9 discards.
  if (!home.prepare(9, QStringLiteral(VELMORA_HOSTILE_TEMPLATES), QStringLiteral(VELMORA_CLI)) ||
      !velmora::bar::addLongValues(home.fixtures(), qEnvironmentVariable("HOME")))
    return 2;
  velmora::bar::home = &home;

  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
