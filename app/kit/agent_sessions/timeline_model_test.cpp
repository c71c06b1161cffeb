// The Agent Sessions model over the workspace model's call road, against the fake service on
// loopback: what it asks for, and which answers it keeps when they overlap.
#include "kit/agent_sessions/timeline_model.hpp"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kit/accounts/testing/workspace_rig.hpp"
#include "support/fake_service.hpp"

namespace velmora::kit::agent_sessions {
namespace {

using velmora::testing::FakeService;
using velmora::testing::Recorded;
using velmora::testing::Reply;
using Load = TimelineModel::Load;

// n sources "<prefix>0".."<prefix>n-1", one minute apart on 2 March 2026.
nlohmann::json timelineSources(const std::string& prefix, int n) {
  // Each source falls in the same hour, so a page of them shows up under one day heading in the
  // row counts below.
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < n; ++i) {
    // The minute is padded by hand: i = 7 gives "10:07:00Z" and i = 49 gives "10:49:00Z". Keep n
    // at 60 or below, since the minute is i % 60 and padding looks at i itself.
    list.push_back({{"id", prefix + std::to_string(i)}, {"kind", "agent_log"}, {"project", "alpha"},
                    {"created_at", "2026-03-02T10:" + std::string(i < 10 ? "0" : "") + std::to_string(i % 60) + ":00Z"}});
  }
  return list;
}

// Without a cursor the "next_cursor" key is left out altogether, which the model takes as the end
// of the list. A delay holds the answer back so that a later request can overtake it.
Reply timelinePage(const std::string& prefix, int n, std::optional<std::string> cursor, int delayMs = 0) {
  nlohmann::json page{{"sources", timelineSources(prefix, n)}};
  if (cursor) page["next_cursor"] = *cursor;
  Reply reply = Reply::json(200, page.dump());
  reply.delay = std::chrono::milliseconds(delayMs);
  return reply;
}

// The query comes back as it was sent, escapes included, so a test can tell "beta%20two" from
// "beta two".
std::string timelineQuery(const Recorded& request) {
  const auto at = request.target.find('?');
  return at == std::string::npos ? std::string() : request.target.substr(at + 1);
}

// A signed-in workspace model whose requests go over the network to the fake.
class TimelineModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    service.on("GET", "/v1/me", Reply::json(200, testing::meBody(QStringLiteral("w1"), QStringLiteral("One")).toStdString()));
    service.on("GET", "/v1/sources/projects",
               Reply::json(200, R"({"projects":[{"project":"alpha","sources":12},{"project":"beta two","sources":3}]})"));
    // The base address ends in "/" here, yet the expected paths and web addresses below have a
    // single slash at the join.
    rig.makeSignedInOver(QUrl(QString::fromStdString(service.url()) + u'/'));
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
    // signed-out workspace.
    ASSERT_TRUE(rig.model->signedIn());
  }

  // The model refers to the rig's workspace model. Each test holds its model in a local, which is
  // gone before the fixture's members are.
  std::unique_ptr<TimelineModel> makeModel(bool selectFirst = false) {
    return std::make_unique<TimelineModel>(*rig.model, selectFirst);
  }
  // Queries come in the order the service recorded them and pile up over the whole test, so
  // comparing the full list also proves that nothing extra was asked.
  std::vector<std::string> listQueries() const {
    std::vector<std::string> queries;
    for (const auto& request : service.requests("GET", "/v1/sources")) queries.push_back(timelineQuery(request));
    return queries;
  }
  // Waiting runs the event loop, which the model's coroutines need to resume. It returns at once
  // in any state but Loading, so call it after something that starts a list request. Projects and
  // the opened source load separately and need their own wait.
  static void settle(TimelineModel& model) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.load() != Load::Loading; }, 10000));
  }
  static std::vector<QString> ids(const TimelineModel& model) {
    std::vector<QString> list;
    for (const auto& source : model.sources()) list.push_back(source.id);
    return list;
  }

  // Declared before the rig so that it is destroyed after it: the rig's requests go to this
  // service's address.
  FakeService service;
  testing::WorkspaceRig rig;
};

TEST_F(TimelineModelTest, StartAsksForProjectsAndTheFirstPageOnce) {
  service.on("GET", "/v1/sources", timelinePage("s", 2, std::nullopt));
  auto model = makeModel();
  EXPECT_EQ(model->load(), Load::Idle);
  model->start();
  // The state changes inside start() itself, before any event runs; otherwise settle() would see
  // Idle and return too early.
  EXPECT_EQ(model->load(), Load::Loading);
  settle(*model);
  // The projects arrive by a request of their own, which may still be under way when the list has
  // settled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->projects().size() == 2; }, 10000));
  EXPECT_EQ(model->load(), Load::Loaded);
  EXPECT_EQ(listQueries(), std::vector<std::string>{"kind=agent_log&limit=50"});
  const auto projects = service.requests("GET", "/v1/sources/projects");
  ASSERT_EQ(projects.size(), 1u);
  EXPECT_EQ(timelineQuery(projects[0]), "kind=agent_log");
  EXPECT_EQ(projects[0].header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(model->projects().front().sources, 12);

  for (int i = 0; i < 2; ++i) model->start();  // loaded: nothing more
  model->setProject(QString());                 // the same filter: nothing
  // Gives a stray request time to reach the service before the counts are compared; without the
  // wait the check could pass too soon.
  QTest::qWait(50);
  EXPECT_EQ(listQueries().size(), 1u);
  EXPECT_EQ(service.requests("GET", "/v1/sources/projects").size(), 1u);
  EXPECT_EQ(model->selection(), std::nullopt);  // nothing chosen without --select-first
}

TEST_F(TimelineModelTest, PagesFiltersAndFailuresEndInTheirState) {
  // One handler plays the whole service: no cursor gets 50 rows and "c1", "c1" gets the last 3
  // rows, and another cursor fails.
  service.on("GET", "/v1/sources", [](const Recorded& request) {
    const auto cursor = request.params.find("cursor");
    const auto project = request.params.find("project");
    // Tested before the cursor, because the first request for "broken" has none and would
    // otherwise be answered with the 50-row page.
    if (project != request.params.end() && project->second == "broken") return Reply::json(500, R"({"error":"boom"})");
    if (cursor == request.params.end()) return timelinePage("a", 50, "c1");
    if (cursor->second == "c1") return timelinePage("b", 3, std::nullopt);
    return Reply::json(500, R"({"error":"boom"})");
  });
  auto model = makeModel();
  // The tester follows the line model's signals from here on and aborts on an inconsistent insert
  // or removal, so the page loads and resets below are checked as well as the final counts.
  QAbstractItemModelTester tester(model->dayLines(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  model->start();
  settle(*model);
  EXPECT_EQ(model->sources().size(), 50u);
  EXPECT_EQ(model->dayLines()->rowCount(), 51);  // the day's heading, then its rows
  EXPECT_EQ(model->nextCursor(), u"c1");

  model->loadMore();
  EXPECT_EQ(model->load(), Load::Loading);
  // The proof that this call did nothing is the query list below, which holds "cursor=c1" only
  // once.
  model->loadMore();  // already loading: nothing
  settle(*model);
  EXPECT_EQ(model->sources().size(), 53u);
  // The first page fills indexes 0 to 49, so index 50 is where the second page must begin.
  EXPECT_EQ(model->sources()[50].id, u"b0");
  // 53 sources and one heading: the second page belongs to the same day and must join its group
  // instead of adding another heading.
  EXPECT_EQ(model->dayLines()->rowCount(), 54);
  EXPECT_EQ(model->nextCursor(), std::nullopt);
  model->loadMore();  // no cursor: nothing
  EXPECT_EQ(listQueries(), (std::vector<std::string>{"kind=agent_log&limit=50", "kind=agent_log&limit=50&cursor=c1"}));

  // A new filter starts again from its first page, so the query carries the project and no cursor.
  model->setProject(QStringLiteral("beta two"));
  settle(*model);
  EXPECT_EQ(listQueries().back(), "kind=agent_log&project=beta%20two&limit=50");
  // An empty project means no filter, and the key is left out of the query rather than sent with
  // an empty value.
  model->setProject(QString());
  settle(*model);
  EXPECT_EQ(listQueries().back(), "kind=agent_log&limit=50");

  // When a first page fails, the previous filter's rows must not stay on show under the new one.
  // The error text is the "error" field of the reply.
  model->setProject(QStringLiteral("broken"));
  settle(*model);
  EXPECT_EQ(model->load(), Load::Failed);
  EXPECT_EQ(model->loadError(), u"boom");
  EXPECT_TRUE(model->sources().empty());
  EXPECT_EQ(model->dayLines()->rowCount(), 0);
}

TEST_F(TimelineModelTest, AFailedFurtherPageKeepsWhatLoadedAndAsksForTheSameCursorAgain) {
  service.on("GET", "/v1/sources", [](const Recorded& request) {
    if (request.params.count("cursor") == 0) return timelinePage("a", 50, "c1");
    return Reply::json(503, R"({"error":"try later"})");
  });
  auto model = makeModel();
  model->start();
  settle(*model);
  model->loadMore();
  settle(*model);
  // Only a failed first page ends in Failed. Here the 50 rows are still good, so the state returns
  // to Loaded and the message goes to moreError instead.
  EXPECT_EQ(model->load(), Load::Loaded);
  EXPECT_EQ(model->moreError(), u"try later");
  EXPECT_EQ(model->sources().size(), 50u);
  EXPECT_EQ(model->nextCursor(), u"c1");
  model->loadMore();
  // The old message goes as soon as the retry starts, before its answer is in.
  EXPECT_EQ(model->moreError(), std::nullopt);
  settle(*model);
  const auto queries = listQueries();
  ASSERT_EQ(queries.size(), 3u);
  // Query 0 is the first page; 1 and 2 are the failed request and its retry, equal because the
  // failure left the cursor in place.
  EXPECT_EQ(queries[1], queries[2]);
}

TEST_F(TimelineModelTest, OnlyTheLatestListRequestLands) {
  const struct {
    const char* name;
    std::function<void(TimelineModel&)> second;  // what happens while the first page is on its way
    std::vector<QString> ids;
  } cases[] = {
      // Reload twice: the first answer lands last and must not append page one again.
      {"reload while loading", [](TimelineModel& m) { m.reload(); }, {QStringLiteral("fast0")}},
      {"filter changed while loading", [](TimelineModel& m) { m.setProject(QStringLiteral("alpha")); },
       {QStringLiteral("fast0")}},
      {"filter changed and back", [](TimelineModel& m) {
         // The filter ends up where it began, so comparing filters could not expose the first
         // answer as stale; the request number can.
         m.setProject(QStringLiteral("alpha"));
         m.setProject(QString());
       }, {QStringLiteral("fast0")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at zero for each case, so that case's first request is the slow one and the later
    // ones are fast.
    std::atomic<int> count{0};
    service.on("GET", "/v1/sources", [&count](const Recorded&) {
      return ++count == 1 ? timelinePage("slow", 1, "slow-cursor", 400) : timelinePage("fast", 1, std::nullopt);
    });
    // The service still remembers the requests of earlier cases, so the wait below looks for
    // growth past this count.
    const std::size_t before = service.requests("GET", "/v1/sources").size();
    auto model = makeModel();
    model->start();
    // The slow answer is the first request's: wait until the service has it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requests("GET", "/v1/sources").size() > before; }, 10000));
    c.second(*model);
    settle(*model);
    // The slow answer takes 400 ms, so 600 ms is enough for it to arrive and do its damage if it
    // were applied: "slow0" in the list or "slow-cursor" as the next page.
    QTest::qWait(600);  // the slow first answer has come back by now
    EXPECT_EQ(ids(*model), c.ids);
    EXPECT_EQ(model->nextCursor(), std::nullopt);
    EXPECT_EQ(model->load(), Load::Loaded);
  }
}

TEST_F(TimelineModelTest, SelectionShowsOnlyTheCurrentAnswer) {
  service.on("GET", "/v1/sources", timelinePage("s", 3, std::nullopt));
  Reply slow = Reply::json(200, R"({"id":"A","kind":"agent_log","body":"slow"})");
  slow.delay = std::chrono::milliseconds(400);
  service.on("GET", "/v1/sources/A", slow);
  service.on("GET", "/v1/sources/B", Reply::json(200, R"({"id":"B","kind":"agent_log","body":"fast"})"));
  service.on("GET", "/v1/sources/C", Reply::json(404, R"({"error":"gone"})"));
  auto model = makeModel();
  model->start();
  settle(*model);

  model->setSelection(QStringLiteral("A"));
  EXPECT_TRUE(model->detailLoading());
  // B is chosen while A's answer is still held back, so the two answers arrive in the opposite
  // order to the requests.
  model->setSelection(QStringLiteral("B"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model->detailLoading(); }, 10000));
  ASSERT_TRUE(model->detail());
  EXPECT_EQ(model->detail()->id, u"B");
  QTest::qWait(600);  // A's late answer is dropped
  EXPECT_EQ(model->detail()->id, u"B");
  // A late answer must leave the loading flag alone too, not just the detail.
  EXPECT_FALSE(model->detailLoading());

  model->setSelection(QStringLiteral("B"));  // the same: no new request
  EXPECT_EQ(service.requests("GET", "/v1/sources/B").size(), 1u);

  model->setSelection(QStringLiteral("C"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model->detailLoading(); }, 10000));
  EXPECT_EQ(model->detailError(), u"gone");
  EXPECT_EQ(model->detail(), std::nullopt);
  // Selecting C again would do nothing, as it is already selected, so a retry has to go through
  // openSelected().
  model->openSelected();  // the retry asks again
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model->detailLoading(); }, 10000));
  EXPECT_EQ(service.requests("GET", "/v1/sources/C").size(), 2u);

  const auto asked = service.requests().size();
  model->setSelection(std::nullopt);
  EXPECT_EQ(model->detailError(), std::nullopt);
  EXPECT_EQ(model->detail(), std::nullopt);
  // Clearing the selection drops the error and the detail on the spot and needs no request.
  EXPECT_EQ(service.requests().size(), asked);

  model->setSelection(QStringLiteral("B"));
  // B's request is still on its way here, so reload() has to clear a selection that is loading.
  model->reload();  // clears the selection and its record
  EXPECT_EQ(model->selection(), std::nullopt);
  EXPECT_EQ(model->detail(), std::nullopt);
}

TEST_F(TimelineModelTest, SelectFirstOpensTheFirstSourceUnlessOneIsChosen) {
  // The "next" cursor is there so that loadMore() below has something to ask for.
  service.on("GET", "/v1/sources", timelinePage("s", 2, "next"));
  service.on("GET", "/v1/sources/s0", Reply::json(200, R"({"id":"s0","kind":"agent_log","body":"{}"})"));
  service.on("GET", "/v1/sources/s1", Reply::json(200, R"({"id":"s1","kind":"agent_log","body":"{}"})"));
  auto model = makeModel(/*selectFirst=*/true);
  model->start();
  settle(*model);
  // Checked without a further wait: the first source is already selected when the list leaves
  // Loading.
  EXPECT_EQ(model->selection(), u"s0");
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->detail().has_value(); }, 10000));
  model->setSelection(QStringLiteral("s1"));
  model->loadMore();
  settle(*model);
  // The further page is the same canned answer and starts with s0 again, yet the user's choice
  // stands.
  EXPECT_EQ(model->selection(), u"s1");
}

TEST_F(TimelineModelTest, DetailHeaderAndBodyFollowTheRecord) {
  // Gives the record as text, because a source's body is a string that itself holds JSON. Fields
  // passed in replace the defaults of the same name.
  const auto record = [](nlohmann::json fields) {
    nlohmann::json r{{"schema_version", 1}, {"agent", "claude_code"}, {"session_id", "x"}, {"repo", "/r/repo"},
                     {"models", nlohmann::json::array()}, {"turns", nlohmann::json::array()}};
    for (const auto& [key, value] : fields.items()) r[key] = value;
    return r.dump();
  };
  const nlohmann::json oneTurn = nlohmann::json::array({{{"role", "user"}, {"text", "hi"}}});
  // The second turn's model is not the session's first: the sessions page would badge it, this one does not.
  const nlohmann::json twoTurns = nlohmann::json::array(
      {{{"role", "user"}, {"text", "hi"}}, {{"role", "assistant"}, {"text", "yo"}, {"model", "m2"}}});
  // bodySize is 0 where the body is read as a record, since its turns are shown instead; otherwise
  // it is the length of the plain text, such as 17 for "<b>plain</b> text". The note case holds a
  // valid record and still counts as text because of its kind.
  const struct {
    const char* name;
    nlohmann::json detail;
    bool hasRecord;
    QString title;
    QString line;
    qsizetype bodySize;
    int turns;
  } cases[] = {
      {"codex with everything",
       {{"kind", "agent_log"}, {"project", "alpha"},
        {"body", record({{"agent", "codex"}, {"branch", "main"}, {"models", {"m1", "m2"}}, {"turns", twoTurns}})}},
       true, "alpha", QStringLiteral("Codex \u00B7 main \u00B7 m1, m2 \u00B7 2 turns"), 0, 2},
      {"no branch, no models, one turn, repo as title",
       {{"kind", "agent_log"}, {"body", record({{"agent", "other"}, {"branch", ""}, {"turns", oneTurn}})}},
       true, "/r/repo", QStringLiteral("Claude Code \u00B7 1 turn"), 0, 1},
      {"not a record", {{"kind", "agent_log"}, {"body", "<b>plain</b> text"}}, false, "", "", 17, 0},
      {"another kind", {{"kind", "note"}, {"body", record({})}}, false, "", "", static_cast<qsizetype>(record({}).size()), 0},
      {"a huge body is cut", {{"kind", "agent_log"}, {"body", std::string(60'001, 'x')}}, false, "", "", 60'001, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json detail = c.detail;
    detail["id"] = "d";
    service.on("GET", "/v1/sources/d", Reply::json(200, detail.dump()));
    auto model = makeModel();
    // No start() is needed: opening a source works without a loaded list.
    model->setSelection(QStringLiteral("d"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->detailLoading(); }, 10000));
    ASSERT_TRUE(model->detail());
    // Read by property name, as the view does, because these getters are private.
    EXPECT_EQ(model->property("hasRecord").toBool(), c.hasRecord);
    EXPECT_EQ(model->property("headerTitle").toString(), c.title);
    EXPECT_EQ(model->property("headerDetail").toString(), c.line);
    const QString body = model->property("body").toString();
    EXPECT_EQ(body.size(), c.bodySize);
    // 60,001 characters are cut to 60,000 and an ellipsis is added, which makes 60,001 again. The
    // size alone cannot show that a cut took place, so the last character is checked.
    if (c.bodySize == 60'001) {
      EXPECT_TRUE(body.endsWith(u'\u2026'));
    }
    const auto* turns = model->record();
    // Fatal on purpose: the loop below reads rows that must exist.
    ASSERT_EQ(turns->rowCount(), c.turns);
    for (int row = 0; row < c.turns; ++row)
      EXPECT_EQ(turns->data(turns->index(row), this_computer::TranscriptModel::TurnRole).toMap().value(QStringLiteral("badge")).toString(), QString());
  }
}

TEST_F(TimelineModelTest, TheWebAddressCarriesTheFilter) {
  auto model = makeModel();
  const QString base = QString::fromStdString(service.url());
  EXPECT_EQ(model->webURL().toString(QUrl::FullyEncoded), base + QStringLiteral("/wiki.html?view=sessions"));
  // Changing the filter sends list requests, and this empty page answers them; the test itself
  // looks only at the address and the subtitle.
  service.on("GET", "/v1/sources", timelinePage("s", 0, std::nullopt));
  model->setProject(QStringLiteral("beta two&x"));
  // The "&" must become %26, or the web app would read "x" as a parameter of its own.
  EXPECT_EQ(model->webURL().toString(QUrl::FullyEncoded), base + QStringLiteral("/wiki.html?view=sessions&project=beta%20two%26x"));
  EXPECT_EQ(model->subtitle(), u"beta two&x");
  model->setProject(QString());
  EXPECT_EQ(model->subtitle(), u"All projects");
}

}  // namespace
}  // namespace velmora::kit::agent_sessions
