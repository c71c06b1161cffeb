// The model editor sheet over a scripted service: how it opens, what it sends, and where
// the API key may and may not go.
#include "kit/settings/model_editor_model.hpp"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "kit/api/api_client.hpp"
#include "kit/api/testing/printers.hpp"
#include "kit/api/testing/scripted_transport.hpp"
#include "kit/async/cancellable_sleep.hpp"

namespace velmora::kit::settings {
namespace {

using testing::Scripted;
using testing::ScriptedTransport;

// Distinctive, so that finding it in an error or a log line can only mean that the key got there.
const QString kEditorKey = QStringLiteral("sk-editor-secret-4242");

// An empty variable list leaves `variables` unset, so these providers take the path where the
// catalogue entry declares none.
api::ProviderCatalog::Provider editorProvider(const char* id, const char* name, std::optional<QString> site = {},
                                              std::vector<api::ProviderCatalog::Provider::Variable> variables = {}) {
  api::ProviderCatalog::Provider provider;
  provider.id = QString::fromUtf8(id);
  provider.name = QString::fromUtf8(name);
  provider.site = std::move(site);
  if (!variables.empty()) provider.variables = std::move(variables);
  return provider;
}

// A listing that waits until the gate fires: a request still on its way.
QCoro::Task<api::Result<std::vector<QString>>> heldEditorCall(async::CancelToken gate, api::APIClient client,
                                                             api::ApiOperation<std::vector<QString>> operation) {
  // The hour is never waited out: firing the gate ends the sleep, and only then does the operation
  // reach the transport.
  co_await async::sleepUnlessCancelled(std::chrono::hours(1), gate);
  auto running = operation(std::move(client));
  co_return co_await std::move(running);
}

// The built-in entries come first in the joined list, so with anthropic erased the sheet opens on
// openai and not on azure. The second azure variable has neither label nor placeholder, to reach
// both fallbacks.
api::ProviderCatalog editorCatalog() {
  api::ProviderCatalog catalog;
  catalog.builtin = {editorProvider("anthropic", "Anthropic", QStringLiteral("https://console.anthropic.test")),
                     editorProvider("openai", "OpenAI", QStringLiteral("https://platform.openai.test"))};
  catalog.providers = {editorProvider("azure", "Azure", std::nullopt,
                                      {{QStringLiteral("resource"), QStringLiteral("Resource name"), QStringLiteral("my-res")},
                                       {QStringLiteral("deployment"), std::nullopt, std::nullopt}})};
  return catalog;
}

// Puts a real client over a scripted transport, so the tests check the requests themselves and not
// just the calls made to the roads.
class ModelEditorTest : public ::testing::Test {
 protected:
  template <class T>
  api::ApiRoad<T> editorRoad() {
    // Captures `this`, so `server` and `transport` are read at each call and a test may replace
    // them between cases. The fixture has to outlive the editors that hold the road.
    return [this](api::ApiOperation<T> operation) {
      return operation(api::APIClient(QUrl(server), QStringLiteral("tok"), transport));
    };
  }

  std::unique_ptr<ModelEditorModel> open(std::optional<api::ModelConnection> current = {},
                                         std::optional<api::ProviderCatalog> catalog = editorCatalog(),
                                         api::ModelRole role = api::ModelRole::Main) {
    ModelEditorRoads roads{editorRoad<std::vector<QString>>(), editorRoad<api::ModelConnection>(),
                           [this]() -> QCoro::Task<> { return countDone(&doneCalls); }};
    return std::make_unique<ModelEditorModel>(role, std::move(current), std::move(catalog), std::move(roads));
  }

  // The counter comes in as a parameter because parameters are copied into the coroutine's frame;
  // a coroutine lambda would read its captures from the closure object, which may be gone by then.
  static QCoro::Task<> countDone(int* calls) {
    ++*calls;
    co_return;
  }

  // Needs at least one recorded request, since `back()` on an empty list is undefined.
  QJsonObject lastBody() const {
    return QJsonDocument::fromJson(transport->requests().back().body).object();
  }

  std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
  QString server = QStringLiteral("https://brain.test");
  int doneCalls = 0;
};

TEST_F(ModelEditorTest, OpensOnTheConnectionsProviderElseAnthropicElseTheFirstElseCustom) {
  api::ModelConnection custom;
  custom.role = QStringLiteral("main");
  custom.provider = QStringLiteral("custom");
  custom.model = QStringLiteral("llama");
  custom.baseUrl = QStringLiteral("https://llm.test/v1");
  // Differs from the default `openai`, which proves that the value was read from the connection.
  // `auth` stays unset, so the expected `bearer` is the fallback.
  custom.wire = QStringLiteral("anthropic");
  // Keeps the address and wire of `custom` under another provider id. The last case expects an
  // empty address and the `openai` wire, so those fields must be ignored for anything but a custom
  // endpoint.
  api::ModelConnection gone = custom;
  gone.provider = QStringLiteral("retired");
  api::ProviderCatalog withoutAnthropic = editorCatalog();
  withoutAnthropic.builtin.erase(withoutAnthropic.builtin.begin());
  const struct {
    const char* name;
    std::optional<api::ModelConnection> current;
    std::optional<api::ProviderCatalog> catalog;
    const char* provider;
    const char* model;
    const char* baseURL;
    const char* wire;
    const char* auth;
  } cases[] = {
      {"catalogue with anthropic", std::nullopt, editorCatalog(), "anthropic", "", "", "openai", "bearer"},
      {"catalogue without it", std::nullopt, withoutAnthropic, "openai", "", "", "openai", "bearer"},
      {"no catalogue", std::nullopt, std::nullopt, "custom", "", "", "openai", "bearer"},
      {"empty catalogue", std::nullopt, api::ProviderCatalog{}, "custom", "", "", "openai", "bearer"},
      {"connected through a custom endpoint", custom, editorCatalog(), "custom", "llama", "https://llm.test/v1",
       "anthropic", "bearer"},
      {"a provider the catalogue no longer lists", gone, editorCatalog(), "retired", "llama", "", "openai", "bearer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto editor = open(c.current, c.catalog);
    EXPECT_EQ(editor->provider(), QString::fromUtf8(c.provider));
    EXPECT_EQ(editor->model(), QString::fromUtf8(c.model));
    EXPECT_EQ(editor->baseURL(), QString::fromUtf8(c.baseURL));
    EXPECT_EQ(editor->wire(), QString::fromUtf8(c.wire));
    EXPECT_EQ(editor->auth(), QString::fromUtf8(c.auth));
    EXPECT_TRUE(editor->apiKey().isEmpty());  // never prefilled
    EXPECT_TRUE(editor->variables().empty());
  }
  auto retired = open(gone);
  EXPECT_TRUE(retired->keyLinkTitle().isEmpty());
  // Read through the property system because the getter is private.
  EXPECT_TRUE(retired->property("variables").toList().isEmpty());
  EXPECT_EQ(open()->title(), u"Main model");
}

// The first case lacks both key and model yet expects only the key's message, which fixes the
// order of the checks. Fields holding nothing but spaces count as empty.
TEST_F(ModelEditorTest, ConnectShowsOnlyTheFirstProblemAndSendsNothing) {
  const struct {
    const char* provider;
    QString key;
    QString model;
    QString baseURL;
    const char* message;
  } cases[] = {
      {"anthropic", {}, {}, {}, "Paste the API key for this provider."},
      {"anthropic", QStringLiteral("  "), QStringLiteral("m"), {}, "Paste the API key for this provider."},
      {"anthropic", QStringLiteral("k"), QStringLiteral("   "), {}, "Enter the model name."},
      {"custom", QStringLiteral("k"), QStringLiteral("m"), QStringLiteral("   "), "Enter the endpoint's base URL."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto editor = open();
    editor->setProvider(QString::fromUtf8(c.provider));
    editor->setApiKey(c.key);
    editor->setModel(c.model);
    editor->setBaseURL(c.baseURL);
    QCoro::waitFor(editor->connectModelTask());
    EXPECT_EQ(editor->error(), QString::fromUtf8(c.message));
    EXPECT_FALSE(editor->busy());
    // The transport is shared by the whole loop, so this also covers the cases before.
    EXPECT_TRUE(transport->requests().empty());
  }
}

TEST_F(ModelEditorTest, SendsWhatWasTypedWithTheCustomAddressTidied) {
  transport->on("PUT", QStringLiteral("/v1/models/research"), {Scripted::json(200, R"({"role":"research"})")});
  // Address, wire and auth are typed in each case, so their absence from the azure and openai
  // bodies shows that a catalogue provider's request leaves them out.
  const struct {
    const char* name;
    const char* provider;
    std::vector<std::pair<QString, QString>> typedVariables;
    QJsonObject expected;
  } cases[] = {
      {"custom endpoint", "custom", {},
       QJsonObject{{"provider", "custom"}, {"api_key", " sk key "}, {"model", " m "}, {"fallback_to_managed", false},
                   {"base_url", "https://llm.test/v1"}, {"wire", "anthropic"}, {"auth", "x-api-key"}}},
      {"catalogue provider with one variable typed, then emptied", "azure",
       {{QStringLiteral("resource"), QStringLiteral("r1")}, {QStringLiteral("resource"), QString()}},
       QJsonObject{{"provider", "azure"}, {"api_key", " sk key "}, {"model", " m "}, {"fallback_to_managed", false},
                   {"variables", QJsonObject{{"resource", ""}}}}},
      {"catalogue provider with nothing typed", "openai", {},
       QJsonObject{{"provider", "openai"}, {"api_key", " sk key "}, {"model", " m "}, {"fallback_to_managed", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto editor = open(std::nullopt, editorCatalog(), api::ModelRole::Research);
    // Set before the variables, because a change of provider clears them.
    editor->setProvider(QString::fromUtf8(c.provider));
    editor->setApiKey(QStringLiteral(" sk key "));
    editor->setModel(QStringLiteral(" m "));
    editor->setBaseURL(QStringLiteral("  https://llm.test/v1// "));
    editor->setWire(QStringLiteral("anthropic"));
    editor->setAuth(QStringLiteral("x-api-key"));
    // Pairs are written in order, so `r1` and then an empty string leave `resource` in the map
    // with an empty value. It is sent as an empty string, while the untouched `deployment` is not
    // sent at all.
    for (const auto& [name, value] : c.typedVariables) editor->setVariable(name, value);
    QCoro::waitFor(editor->connectModelTask());
    EXPECT_FALSE(editor->error()) << editor->error().value_or(QString()).toStdString();
    EXPECT_EQ(transport->requests().back().method, "PUT");
    EXPECT_EQ(lastBody(), c.expected);
  }
}

TEST_F(ModelEditorTest, ChangingProviderEmptiesVariablesAndListingButKeepsModelAndKey) {
  // Unsorted and with a repeated name, so that any sorting or merging of the listing would show.
  transport->on("POST", QStringLiteral("/v1/models/discover"), {Scripted::json(200, R"({"models":["b","a","b"]})")});
  auto editor = open();
  editor->setProvider(QStringLiteral("azure"));
  const QVariantList rows = editor->property("variables").toList();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toMap()[QStringLiteral("label")].toString(), u"Resource name");
  EXPECT_EQ(rows[0].toMap()[QStringLiteral("placeholder")].toString(), u"my-res");
  EXPECT_EQ(rows[1].toMap()[QStringLiteral("label")].toString(), u"deployment");  // no label: the name
  editor->setVariable(QStringLiteral("resource"), QStringLiteral("r1"));
  // Fetched again because `rows` is a snapshot from before the value was set.
  EXPECT_EQ(editor->property("variables").toList()[0].toMap()[QStringLiteral("value")].toString(), u"r1");
  editor->setApiKey(kEditorKey);
  editor->setModel(QStringLiteral("gpt"));
  QCoro::waitFor(editor->discoverTask());
  EXPECT_EQ(editor->discovered(), (QStringList{"b", "a", "b"}));  // as received
  EXPECT_EQ(editor->model(), u"gpt");                             // not touched by a listing

  // By now a variable and a listing are both present, so the empty results below come from the
  // switch itself.
  editor->setProvider(QStringLiteral("openai"));
  EXPECT_TRUE(editor->variables().empty());
  EXPECT_TRUE(editor->discovered().isEmpty());
  EXPECT_EQ(editor->model(), u"gpt");
  EXPECT_EQ(editor->apiKey(), kEditorKey);
}

TEST_F(ModelEditorTest, DiscoverNeedsAKeyAndAFailureKeepsTheEarlierNames) {
  // The answers are used in order, one for each listing: a name, a refusal, then an empty list.
  transport->on("POST", QStringLiteral("/v1/models/discover"),
                {Scripted::json(200, R"({"models":["one"]})"), Scripted::json(400, R"({"error":"bad key"})"),
                 Scripted::json(200, R"({"models":[]})")});
  auto editor = open();
  EXPECT_FALSE(editor->canDiscover());
  editor->setApiKey(kEditorKey);
  EXPECT_TRUE(editor->canDiscover());
  QCoro::waitFor(editor->discoverTask());
  EXPECT_EQ(editor->discovered(), QStringList{"one"});
  QCoro::waitFor(editor->discoverTask());
  EXPECT_EQ(editor->discovered(), QStringList{"one"});
  ASSERT_TRUE(editor->error());
  EXPECT_TRUE(editor->error()->contains(QStringLiteral("bad key")));
  // Success with no names replaces the listing, unlike the failure before it, which left `one` in
  // place.
  QCoro::waitFor(editor->discoverTask());  // an empty listing: no menu, the error gone
  EXPECT_TRUE(editor->discovered().isEmpty());
  EXPECT_FALSE(editor->error());
  // The listing body names no model and no fallback.
  EXPECT_FALSE(lastBody().contains(QStringLiteral("model")));
  EXPECT_FALSE(lastBody().contains(QStringLiteral("fallback_to_managed")));
}

TEST_F(ModelEditorTest, WhileBusyConnectReadsCheckingAndASecondRequestWaits) {
  transport->on("POST", QStringLiteral("/v1/models/discover"), {Scripted::json(200, R"({"models":["x"]})")});
  // Copies of a token share one state, so cancelling this one reaches the copy held by the waiting
  // call.
  async::CancelToken gate;
  ModelEditorRoads roads{
      [this, gate](api::ApiOperation<std::vector<QString>> operation) {
        return heldEditorCall(gate, api::APIClient(QUrl(server), QStringLiteral("tok"), transport), std::move(operation));
      },
      editorRoad<api::ModelConnection>(), {}};
  ModelEditorModel editor(api::ModelRole::Main, std::nullopt, editorCatalog(), std::move(roads));
  editor.setApiKey(kEditorKey);
  editor.setModel(QStringLiteral("m"));
  // The task runs on the spot up to its first wait, so the busy flag is already set when this
  // returns.
  editor.discover();
  EXPECT_TRUE(editor.busy());
  EXPECT_EQ(editor.connectTitle(), u"Checking\u2026");
  EXPECT_FALSE(editor.canDiscover());
  // Key and model are filled in, so validation would pass and only the busy flag can stop this
  // call. The single request counted below confirms that nothing was sent.
  QCoro::waitFor(editor.connectModelTask());  // ignored while busy
  gate.cancel();
  // `discover()` gives back no task to wait for, so the event loop is spun until the flag drops,
  // for five seconds at most.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.busy(); }, 5000));
  EXPECT_EQ(transport->requests().size(), 1U);
  EXPECT_EQ(editor.connectTitle(), u"Connect");
  EXPECT_EQ(editor.discovered(), QStringList{"x"});
}

TEST_F(ModelEditorTest, AStoredConnectionAwaitsTheReloadThenClosesAFailedOneStaysOpen) {
  // A refusal first and a success second, so the same sheet is tried twice without retyping
  // anything.
  transport->on("PUT", QStringLiteral("/v1/models/main"),
                {Scripted::json(403, R"({"error":"admins only"})"), Scripted::json(200, R"({"role":"main"})")});
  auto editor = open();
  QSignalSpy closed(editor.get(), &ModelEditorModel::closed);
  editor->setApiKey(kEditorKey);
  editor->setModel(QStringLiteral("m"));
  QCoro::waitFor(editor->connectModelTask());
  // A refused connection neither closes the sheet nor triggers the page's reload.
  EXPECT_EQ(closed.count(), 0);
  EXPECT_EQ(doneCalls, 0);
  ASSERT_TRUE(editor->error());
  EXPECT_TRUE(editor->error()->contains(QStringLiteral("admins only")));
  EXPECT_FALSE(editor->busy());
  EXPECT_EQ(editor->apiKey(), kEditorKey);  // every field as it was

  // No real count is negative, so -1 means the sheet never closed, while 0 would mean that it
  // closed before the reload had run.
  int doneAtClose = -1;
  // Samples the counter at the moment of the signal; reading it after the call would not reveal
  // the order of reload and close.
  QObject::connect(editor.get(), &ModelEditorModel::closed, [&] { doneAtClose = doneCalls; });
  QCoro::waitFor(editor->connectModelTask());
  EXPECT_EQ(doneAtClose, 1);
  // Nothing destroys the editor on `closed` here, so the task goes on after the signal and resets
  // the flag.
  EXPECT_FALSE(editor->busy());
}

TEST_F(ModelEditorTest, TheKeyGoesOnlyWhereASignInMayAndNeverIntoALog) {
  const struct {
    const char* server;
    bool sent;
  } cases[] = {
      {"http://brain.example.test", false},
      {"http://192.168.1.4:8080", false},
      {"https://brain.example.test", true},
      {"http://127.0.0.1:9000", true},
  };
  QStringList logged;
  // A message handler is a plain function pointer, so its lambda can capture nothing and reaches
  // the list through this static. It is assigned separately because a static's initialiser runs
  // only once.
  static QStringList* sink = nullptr;
  sink = &logged;
  const QtMessageHandler before = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& message) { sink->append(message); });
  // Debug and info are switched on for the categories, so that a key logged at a low level is
  // caught too.
  const QLoggingCategory::CategoryFilter filter = QLoggingCategory::installFilter([](QLoggingCategory* category) {
    category->setEnabled(QtDebugMsg, true);
    category->setEnabled(QtInfoMsg, true);
  });
  // The checks in this loop are EXPECT and not ASSERT: an early return would skip the restoring of
  // filter and handler below.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    // A fresh transport for each case, so the request count belongs to that case alone.
    transport = std::make_shared<ScriptedTransport>();
    // Both calls fail on purpose, which sends the answers through the error text, one of the
    // places searched for the key.
    transport->on("POST", QStringLiteral("/v1/models/discover"), {Scripted::json(500, R"({"error":"boom"})")});
    transport->on("PUT", QStringLiteral("/v1/models/main"), {Scripted::json(500, R"({"error":"boom"})")});
    server = QString::fromUtf8(c.server);
    auto editor = open();
    editor->setApiKey(kEditorKey);
    editor->setModel(QStringLiteral("m"));
    QCoro::waitFor(editor->discoverTask());
    QCoro::waitFor(editor->connectModelTask());
    // Two stands for one listing and one connect. Where the address is refused, neither gets as
    // far as the transport.
    EXPECT_EQ(transport->requests().size(), c.sent ? 2U : 0U);
    if (!c.sent) {
      EXPECT_EQ(editor->error(), QString::fromUtf8(api::APIClient::tokenNeedsHTTPSMessage));
    }
    EXPECT_FALSE(editor->error().value_or(QString()).contains(kEditorKey));
    editor->dropKey();
    EXPECT_TRUE(editor->apiKey().isEmpty());
  }
  QLoggingCategory::installFilter(filter);
  // Has to happen before `logged` goes out of scope, since the handler writes through a pointer to
  // it.
  qInstallMessageHandler(before);
  for (const QString& line : logged) EXPECT_FALSE(line.contains(kEditorKey)) << line.toStdString();
}

TEST_F(ModelEditorTest, OnlyAWebSiteGetsTheKeyButton) {
  // The refused sites cover separate reasons: none given, empty, no scheme, a scheme other than
  // http or https, and a scheme without a host.
  const struct {
    std::optional<QString> site;
    bool button;
  } cases[] = {
      {QStringLiteral("https://console.provider.test/keys"), true},
      {QStringLiteral("http://console.provider.test"), true},
      {std::nullopt, false},
      {QStringLiteral(""), false},
      {QStringLiteral("not a url"), false},
      {QStringLiteral("javascript:alert(1)"), false},
      {QStringLiteral("file:///etc/passwd"), false},
      {QStringLiteral("smb://share.test/keys"), false},
      {QStringLiteral("https://"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.site.value_or(QStringLiteral("(none)")).toStdString());
    api::ProviderCatalog catalog;
    // The id is the preferred one, so the sheet opens on this entry without a choice. The name
    // goes into the title with its tags unchanged; nothing is escaped at this level.
    catalog.builtin = {editorProvider("anthropic", "<b>Provider</b>", c.site)};
    auto editor = open(std::nullopt, catalog);
    QSignalSpy opened(editor.get(), &ModelEditorModel::openUrlRequested);
    // Called even where no link is offered: it looks up the page itself and emits nothing when
    // there is none.
    editor->openKeyPage();
    EXPECT_EQ(editor->keyLinkTitle(), c.button ? QStringLiteral("Get a key from <b>Provider</b>") : QString());
    EXPECT_EQ(opened.count(), c.button ? 1 : 0);
  }
}

}  // namespace
}  // namespace velmora::kit::settings
