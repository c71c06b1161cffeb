// The Wiki model over the workspace model's call road and the live transport, against the
// fake service on loopback: what goes out, and what each answer leaves in the model.
#include "kit/wiki/wiki_model.hpp"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kit/accounts/testing/workspace_rig.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "kit/api/network_transport.hpp"
#include "kit/design/placeholder.hpp"
#include "kit/wiki/testing/scripted_roads.hpp"
#include "support/fake_service.hpp"

namespace velmora::kit::wiki {
namespace {

using velmora::testing::FakeService;
using velmora::testing::Recorded;
using velmora::testing::Reply;
using namespace std::chrono_literals;

// Builds the JSON text of a page answer. Without a version the key is left out altogether, not
// sent as null or 0, so a test can see what the model makes of a page that has none.
std::string wikiPageBody(const std::string& slug, const std::string& markdown, std::optional<int> version,
                         const nlohmann::json& extra = nlohmann::json::object()) {
  nlohmann::json page{{"slug", slug}, {"markdown", markdown}};
  if (version) page["version"] = *version;
  // Written last, so a key in `extra` replaces one set above. With slug "a", markdown "x", version
  // 2 and a title in `extra`, the answer holds four keys.
  for (const auto& [key, value] : extra.items()) page[key] = value;
  return page.dump();
}

// Takes the reply by value and hands it back with its delay set, so a late answer can be written
// inline in a list of replies.
Reply wikiSlow(Reply reply, std::chrono::milliseconds delay) {
  reply.delay = delay;
  return reply;
}

// A signed-in workspace on the fake service and the Wiki model over its call road.
class WikiLive : public ::testing::Test {
 protected:
  // The address comes before the save, because a token counts for the server it was saved under.
  // The check at the end is fatal: if the sign-in did not take, the test's body is not run.
  void SetUp() override {
    rig.host.server = QUrl(QString::fromStdString(service.url()));
    rig.markCLIChecked();
    rig.save(QStringLiteral("A"), QStringLiteral("Design"), QStringLiteral("ta"), true);
    renewNetwork();
    ASSERT_TRUE(rig.model->signedIn());
  }
  // A workspace model with a network of its own: the old one's kept-alive connections close,
  // so a fake service of one table row stops at once.
  void renewNetwork() {
    // The wiki model goes first, since its call road and its server function both reach into the
    // workspace model destroyed next. Any reference a test got from `make` is dangling after this.
    model.reset();
    rig.model.reset();
    // Points back at the fixture's own service, as `moveTo` may have left the address on a service
    // that is about to go.
    rig.host.server = QUrl(QString::fromStdString(service.url()));
    accounts::WorkspaceModelOptions options;
    options.network = std::make_shared<api::NetworkTransport>();
    rig.make(std::move(options));
  }
  // The account model signed in to `server` too, as after a change of address: a token
  // goes only to the server it was saved for.
  void moveTo(const QUrl& server) {
    // The new address is set before the save so that the token is stored for it. Waiting for the
    // reload means the model is signed in there before the caller sends anything.
    rig.host.server = server;
    rig.markCLIChecked();
    rig.save(QStringLiteral("A"), QStringLiteral("Design"), QStringLiteral("ta"), true);
    QCoro::waitFor(rig.model->reloadTask());
  }
  // Declared after a row's own fake service: closes the row's connections before it goes.
  struct RowNetwork {
    WikiLive* test;
    // As a destructor it also runs when a row ends early, by `continue` or by the return inside a
    // failed ASSERT, so no way out of the loop body skips it.
    ~RowNetwork() { test->renewNetwork(); }
  };

  // Replaces the fixture's model, so a reference from an earlier call must not be used again. The
  // short default delay keeps tests quick; a test about the delay itself passes its own. No drafts
  // are set in the options, so edits are not kept on disk here.
  WikiModel& make(std::chrono::milliseconds searchDelay = 20ms) {
    model = std::make_unique<WikiModel>(workspaceRoads(*rig.model), [this] { return rig.model->serverURL(); },
                                        WikiOptions{searchDelay});
    return *model;
  }
  // Runs the event loop until no task is left, for at most ten seconds. Tests call it straight
  // after `setQuery` and then count requests, so the quiet time before a search has to count as
  // running too. A timeout fails the test but returns from this function alone; the caller's next
  // lines still run.
  void settle() const {
    ASSERT_TRUE(QTest::qWaitFor([this] { return model->running() == 0; }, 10000));
  }
  // Opens a page and waits for it.
  void openPage(const QString& slug) {
    model->open(slug);
    settle();
  }
  // Looks at the fixture's service, so tests with a service for each row ask that one instead. The
  // path is the decoded one without its query: "/v1/pages" finds the request for
  // "/v1/pages?limit=200", but not one for "/v1/pages/p".
  std::vector<Recorded> sent(std::string_view method, std::string_view path) const {
    return service.requests(method, path);
  }

  // Members are destroyed in reverse order: the wiki model, then the rig it calls through, then
  // the service both talk to. Reordering them would leave a model calling into something already
  // gone.
  FakeService service;
  kit::testing::WorkspaceRig rig;
  std::unique_ptr<WikiModel> model;
};

// Walks one model through its operations and checks what each puts on the wire. Paths are
// registered decoded, while the encoded form is checked on the request's raw target.
TEST_F(WikiLive, EachOperationSendsItsRequest) {
  service.on("GET", "/v1/pages", Reply::json(200, R"({"pages":[]})"));
  service.on("GET", "/v1/pages/a b\u00e9", Reply::json(200, wikiPageBody("a b\u00e9", "old", 3)));
  service.on("PUT", "/v1/pages/a b\u00e9", Reply::json(200, wikiPageBody("a b\u00e9", "new", 4)));
  service.on("GET", "/v1/search", Reply::json(200, R"({"results":[]})"));
  // The part of the id after the slash is the slug opened next, which is why page n1 needs an
  // answer as well.
  service.on("POST", "/v1/notes", Reply::json(200, R"({"id":"notes/n1"})"));
  service.on("GET", "/v1/pages/n1", Reply::json(200, wikiPageBody("n1", "body", 1)));
  service.on("GET", "/v1/sources/projects", Reply::json(200, R"({"projects":[]})"));
  WikiModel& wiki = make();

  wiki.appear();
  settle();
  // With no search text yet this sends nothing, so together with the next line just one search
  // goes out, carrying both values.
  wiki.setProject(QStringLiteral("Mobile App"));
  // The blanks at both ends, the no-break space included, must go. The "&" inside must be escaped,
  // or the text would be cut after "red " and the rest read as another parameter.
  wiki.setQuery(QStringLiteral(" \tred & blue \u00a0"));
  settle();
  openPage(QStringLiteral("a b\u00e9"));
  wiki.beginEdit();
  wiki.setDraft(QStringLiteral("new"));
  wiki.save();
  settle();
  // No value means the note was stored. The page and the list are still loading at that point,
  // hence the second wait.
  EXPECT_EQ(QCoro::waitFor(wiki.createNote(QString(), QString(), QStringLiteral("\n  body"))), std::nullopt);
  settle();

  const auto pages = sent("GET", "/v1/pages");
  // At least one, not exactly one: saving a page and storing a note reload the list too. The first
  // request is the one from `appear`.
  ASSERT_GE(pages.size(), 1u);
  EXPECT_EQ(pages[0].target, "/v1/pages?limit=200");
  EXPECT_EQ(pages[0].header("Authorization"), "Bearer ta");
  const auto search = sent("GET", "/v1/search");
  ASSERT_EQ(search.size(), 1u);
  // Compares the whole set, so a parameter too many or sent twice fails as well.
  EXPECT_EQ(search[0].params, (std::multimap<std::string, std::string>{
                                  {"q", "red & blue"}, {"project", "Mobile App"}, {"limit", "25"}}));
  // The parsed parameters are sorted by name and cannot show their order, so the raw target is
  // searched. "/v1/search?" is 11 characters long, and "q=red" must start at index 11.
  EXPECT_EQ(search[0].target.find("q=red"), std::string("/v1/search?").size()) << "q goes first";
  const auto opened = sent("GET", "/v1/pages/a b\u00e9");
  ASSERT_EQ(opened.size(), 1u);
  // The space becomes %20 and the accented letter its two UTF-8 bytes, C3 and A9, each escaped.
  EXPECT_EQ(opened[0].target, "/v1/pages/a%20b%C3%A9");
  const auto put = sent("PUT", "/v1/pages/a b\u00e9");
  ASSERT_EQ(put.size(), 1u);
  // The base is version 3, which the page had when it was loaded. Version 4 is known just from the
  // answer to this request.
  EXPECT_EQ(nlohmann::json::parse(put[0].body), (nlohmann::json{{"markdown", "new"}, {"base_version", 3}}));
  const auto note = sent("POST", "/v1/notes");
  ASSERT_EQ(note.size(), 1u);
  // The line break and blanks that open the body arrive untouched; unlike search text, a note is
  // not trimmed.
  EXPECT_EQ(nlohmann::json::parse(note[0].body), (nlohmann::json{{"body", "\n  body"}})) << "empty title and project stay out";
  const auto projects = sent("GET", "/v1/sources/projects");
  ASSERT_EQ(projects.size(), 1u);
  EXPECT_EQ(projects[0].target, "/v1/sources/projects");
  EXPECT_EQ(wiki.selectedSlug(), u"n1");
}

// Each row has a service of its own, so its request count starts at zero and nothing from the row
// before can be counted in.
TEST_F(WikiLive, WhatTheSearchFieldSends) {
  const struct {
    const char* name;
    QString query;
    QString project;
    std::optional<std::string> sentQ;  // none: nothing sent, results idle
  } cases[] = {
      {"only spaces", QStringLiteral("   \t"), {}, std::nullopt},
      {"trailing space", QStringLiteral("deploy "), {}, "deploy"},
      {"line breaks are text", QStringLiteral("\n"), {}, "\n"},
      {"markup and emoji", QStringLiteral("<b>\u05e9\u05dc\u05d5\u05dd</b> \U0001F600"), {}, "<b>\u05e9\u05dc\u05d5\u05dd</b> \U0001F600"},
      {"scoped", QStringLiteral("x"), QStringLiteral("Docs"), "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeService fresh;
    const RowNetwork rowNetwork{this};
    moveTo(QUrl(QString::fromStdString(fresh.url())));
    fresh.on("GET", "/v1/search", Reply::json(200, R"({"results":[]})"));
    WikiModel& wiki = make();
    // Set before the text on purpose: the other way round, the project change would restart a
    // search already waiting.
    wiki.setProject(c.project);
    wiki.setQuery(c.query);
    settle();
    const auto requests = fresh.requests("GET", "/v1/search");
    // Blanks alone trim to nothing, which is treated like an empty field: no request, no results
    // and the page list still showing.
    if (!c.sentQ) {
      EXPECT_TRUE(requests.empty());
      EXPECT_EQ(wiki.results().state, LoadState::Idle);
      EXPECT_FALSE(wiki.showsResults());
      continue;
    }
    ASSERT_EQ(requests.size(), 1u);
    // `find` is dereferenced unchecked here, which holds because a row reaching this line has sent
    // a request with a "q".
    EXPECT_EQ(requests[0].params.find("q")->second, *c.sentQ);
    // Without a project the parameter is missing altogether, rather than sent with an empty value.
    EXPECT_EQ(requests[0].params.count("project"), c.project.isEmpty() ? 0u : 1u);
    EXPECT_EQ(wiki.results().state, LoadState::Loaded);
    EXPECT_TRUE(wiki.showsResults());
  }
}

// The keys come about 60 ms apart and each restarts the 250 ms quiet time. Typed at roughly 0, 60
// and 120 ms, they lead to one request at about 370 ms, with the last text.
TEST_F(WikiLive, ABurstOfKeysSendsOneSearchForTheFullText) {
  service.on("GET", "/v1/search", Reply::json(200, R"({"results":[{"title":"Deploy","url":"https://x.test/?slug=deploy"}]})"));
  WikiModel& wiki = make(250ms);
  for (const char* typed : {"d", "de", "dep"}) {
    wiki.setQuery(QString::fromLatin1(typed));
    // Loading is set by the change itself, not when the request goes out, so the pane does not
    // show old results during the quiet time.
    EXPECT_EQ(wiki.results().state, LoadState::Loading);
    // Waits with the event loop running, so a quiet time that was not restarted would get its
    // chance to send "d" or "de".
    QTest::qWait(60);
  }
  settle();
  const auto requests = sent("GET", "/v1/search");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].params.find("q")->second, "dep");
  ASSERT_TRUE(wiki.results().isLoaded());
  EXPECT_EQ(wiki.results().value->size(), 1u);
}

TEST_F(WikiLive, ClearingTheFieldOrANewerSearchDropsTheLateAnswer) {
  // The answer's title repeats the query, which tells later whose answer the model kept. The query
  // "slow" is answered after 300 ms, any other at once.
  service.on("GET", "/v1/search", [](const Recorded& request) {
    const std::string q = request.params.find("q")->second;
    return wikiSlow(Reply::json(200, R"({"results":[{"title":")" + q + R"(","url":"https://x.test/)" + q + R"("}]})"),
                    q == "slow" ? 300ms : 0ms);
  });
  WikiModel& wiki = make();
  wiki.setQuery(QStringLiteral("slow"));
  // The request must have reached the service first. Cleared earlier, the field would merely stop
  // the quiet time, and no late answer would exist to drop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sent("GET", "/v1/search").size() == 1; }, 5000));
  wiki.setQuery(QString());
  EXPECT_EQ(wiki.results().state, LoadState::Idle);
  // Longer than the 300 ms delay, so an answer that was still wanted would have arrived by now.
  QTest::qWait(450);
  EXPECT_EQ(wiki.results().state, LoadState::Idle) << "the running search's answer was dropped";

  wiki.setQuery(QStringLiteral("slow"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sent("GET", "/v1/search").size() == 2; }, 5000));
  wiki.setQuery(QStringLiteral("fast"));
  settle();
  // Waits past the slow answer's delay again: an older search overwriting the newer one would show
  // up after "fast" was already in place.
  QTest::qWait(400);
  ASSERT_TRUE(wiki.results().isLoaded());
  EXPECT_EQ(wiki.results().value->front().title, u"fast");
}

// A project narrows a search but does not make one: with an empty field, changing it leaves the
// results idle. With text in the field, it searches again for the same text.
TEST_F(WikiLive, ChangingTheProjectRestartsOnlyANonEmptySearch) {
  service.on("GET", "/v1/search", Reply::json(200, R"({"results":[]})"));
  WikiModel& wiki = make();
  wiki.setProject(QStringLiteral("Docs"));
  settle();
  EXPECT_TRUE(sent("GET", "/v1/search").empty());
  EXPECT_EQ(wiki.results().state, LoadState::Idle);
  wiki.setQuery(QStringLiteral("intro"));
  settle();
  wiki.setProject(QStringLiteral("Mobile"));
  // Read before the event loop runs again, so this shows that the change of project starts the new
  // search by itself.
  EXPECT_EQ(wiki.results().state, LoadState::Loading);
  settle();
  const auto requests = sent("GET", "/v1/search");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].params.find("project")->second, "Mobile");
}

TEST_F(WikiLive, TheLatestPageListRequestWinsNotTheLastToFinish) {
  // The replies are handed out in order: the first request gets the old list after 300 ms, the
  // second the new list at once. Whichever finished last would win if the model did not tell its
  // requests apart.
  service.on("GET", "/v1/pages", std::vector<Reply>{wikiSlow(Reply::json(200, R"({"pages":[{"slug":"old"}]})"), 300ms),
                                                    Reply::json(200, R"({"pages":[{"slug":"new"}]})")});
  WikiModel& wiki = make();
  wiki.loadPages();
  // Makes sure the first request has taken the slow reply; otherwise the second might get it and
  // the test would prove nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sent("GET", "/v1/pages").size() == 1; }, 5000));
  wiki.loadPages();
  settle();
  ASSERT_TRUE(wiki.pages().isLoaded());
  ASSERT_EQ(wiki.pages().value->size(), 1u);
  EXPECT_EQ(wiki.pages().value->front().slug, u"new");
  // The rows given to QML are kept beside the typed list, so both have to follow the newer answer.
  ASSERT_EQ(wiki.pageItems().size(), 1);
  EXPECT_EQ(wiki.pageItems()[0].toMap().value("slug").toString(), u"new");
}

// What `open` does depends on two questions: is the editor open, and does its draft differ from
// the page. Only a changed draft stands in the way of another page.
TEST_F(WikiLive, OpeningFollowsTheEditorsState) {
  service.on("GET", "/v1/pages/a", Reply::json(200, wikiPageBody("a", "alpha", 1)));
  service.on("GET", "/v1/pages/b", Reply::json(200, wikiPageBody("b", "beta", 1)));
  WikiModel& wiki = make();
  openPage(QStringLiteral("a"));

  // Reading: opening the same page reloads it.
  openPage(QStringLiteral("a"));
  EXPECT_EQ(sent("GET", "/v1/pages/a").size(), 2u);

  // Editing: the same page does nothing; another with changes only asks.
  wiki.beginEdit();
  // Reloading here would replace the page under the editor. The state is read with no wait
  // between, so a reload that had begun would show as Loading.
  wiki.open(QStringLiteral("a"));
  EXPECT_EQ(wiki.page().state, LoadState::Loaded);
  wiki.setDraft(QStringLiteral("alpha, edited"));
  // The rest depends on this: with an unchanged draft, `open` would go straight to page b instead
  // of asking.
  ASSERT_TRUE(wiki.isDirty());
  wiki.open(QStringLiteral("b"));
  EXPECT_EQ(wiki.pendingOpen(), u"b");
  // The selection stays with the page being edited until the question is answered, so the list and
  // the editor agree.
  EXPECT_EQ(wiki.selectedSlug(), u"a");
  EXPECT_TRUE(wiki.editing());
  // Drops the waiting page and nothing else; the editor and its draft go on as before, and page b
  // has to be chosen again below.
  wiki.keepEditing();
  EXPECT_EQ(wiki.pendingOpen(), std::nullopt);
  EXPECT_EQ(wiki.draft(), u"alpha, edited");

  wiki.open(QStringLiteral("b"));
  wiki.discardAndOpenPending();
  settle();
  EXPECT_EQ(wiki.pendingOpen(), std::nullopt);
  EXPECT_FALSE(wiki.editing());
  EXPECT_EQ(wiki.pageSlug(), u"b");

  // Editing without changes: another page just opens.
  wiki.beginEdit();
  openPage(QStringLiteral("a"));
  EXPECT_FALSE(wiki.editing());
  EXPECT_EQ(wiki.pageSlug(), u"a");
}

// A late failure must be dropped as well as a late success: the first could put an error over page
// b, the second page a's text.
TEST_F(WikiLive, APageAnswerForAnEarlierChoiceIsDropped) {
  for (const int status : {200, 500}) {
    SCOPED_TRACE(status);
    FakeService fresh;
    const RowNetwork rowNetwork{this};
    moveTo(QUrl(QString::fromStdString(fresh.url())));
    fresh.on("GET", "/v1/pages/a", wikiSlow(Reply::json(status, wikiPageBody("a", "alpha", 1)), 300ms));
    fresh.on("GET", "/v1/pages/b", Reply::json(200, wikiPageBody("b", "beta", 1)));
    WikiModel& wiki = make();
    wiki.open(QStringLiteral("a"));
    // Page a's request has to be under way, with its answer held for 300 ms, before page b is
    // chosen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.requests("GET", "/v1/pages/a").size() == 1; }, 5000));
    wiki.open(QStringLiteral("b"));
    settle();
    EXPECT_EQ(wiki.selectedSlug(), u"b");
    EXPECT_EQ(wiki.pageSlug(), u"b");
  }
}

// One row of the save table. Rows are filled by position, so the order of the fields matters. An
// empty notice, conflict or error means the model shows none.
struct WikiSaveCase {
  const char* name;
  bool overwrite;
  std::optional<Reply> reread;  // GET before an overwrite
  Reply put;
  bool listLoaded;
  // Expected
  std::optional<std::int64_t> sentBase;  // none: no PUT
  QString notice;
  QString conflict;
  QString saveError;
  bool editing;
};

TEST_F(WikiLive, SavingEndsInItsState) {
  // The markdown equals the draft typed below. The "stored redacted" row differs in having other
  // text come back, and that is what adds the second sentence to its notice.
  const std::string storedAs = wikiPageBody("p", "mine", 4);
  // The page is loaded at version 3 in each row, so a plain save sends base 3. An overwrite first
  // reads the page again and sends the version found then, 9 in its row; if that read fails,
  // nothing is written.
  const WikiSaveCase cases[] = {
      {"stored as sent", false, std::nullopt, Reply::json(200, storedAs), true, 3, "Saved version 4.", {}, {}, false},
      {"stored redacted", false, std::nullopt, Reply::json(200, wikiPageBody("p", "[redacted]", 4)), false, 3,
       "Saved version 4. The server redacted part of the text.", {}, {}, false},
      {"stored without a version", false, std::nullopt, Reply::json(200, wikiPageBody("p", "mine", std::nullopt)),
       false, 3, "Saved version 0.", {}, {}, false},
      {"version conflict", false, std::nullopt, Reply::json(409, R"({"error":"page moved to version 5"})"), true, 3, {},
       "page moved to version 5", {}, true},
      {"server failure", false, std::nullopt, Reply::json(500, R"({"error":"disk full"})"), true, 3, {}, {},
       "disk full", true},
      {"not json", false, std::nullopt, Reply::json(200, "<html>"), true, 3, {}, {}, "", true},
      {"overwrite against the version read now", true, Reply::json(200, wikiPageBody("p", "theirs", 9)),
       Reply::json(200, wikiPageBody("p", "mine", 10)), false, 9, "Saved version 10.", {}, {}, false},
      {"overwrite when the re-read fails", true, Reply::json(404, R"({"error":"gone"})"), Reply::json(200, storedAs),
       false, std::nullopt, {}, {}, "gone", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeService fresh;
    const RowNetwork rowNetwork{this};
    moveTo(QUrl(QString::fromStdString(fresh.url())));
    fresh.on("GET", "/v1/pages", Reply::json(200, R"({"pages":[{"slug":"p"}]})"));
    // The first reply serves the opening of the page. A second is added for the rows that
    // overwrite, whose save reads the page once more.
    std::vector<Reply> reads{Reply::json(200, wikiPageBody("p", "theirs", 3))};
    if (c.reread) reads.push_back(*c.reread);
    fresh.on("GET", "/v1/pages/p", reads);
    fresh.on("PUT", "/v1/pages/p", c.put);
    WikiModel& wiki = make();
    if (c.listLoaded) {
      wiki.loadPages();
      settle();
    }
    openPage(QStringLiteral("p"));
    wiki.beginEdit();
    wiki.setDraft(QStringLiteral("mine"));
    wiki.save(c.overwrite);
    // Saving is already on when `save` returns, before any answer can come in, so the page can
    // block a second save at once.
    EXPECT_TRUE(wiki.saving());
    settle();

    const auto puts = fresh.requests("PUT", "/v1/pages/p");
    // The row whose second read fails must send no PUT at all: without a current version there is
    // no base to save against.
    ASSERT_EQ(puts.size(), c.sentBase ? 1u : 0u);
    if (c.sentBase) {
      EXPECT_EQ(nlohmann::json::parse(puts[0].body).at("base_version"), *c.sentBase);
    }
    EXPECT_FALSE(wiki.saving());
    EXPECT_EQ(wiki.editing(), c.editing);
    EXPECT_EQ(wiki.noticeText(), c.notice);
    EXPECT_EQ(wiki.conflictText(), c.conflict);
    // Compares the text; two `const char*` with == would compare addresses. The row's exact
    // message is not pinned down, just that there is one.
    if (QByteArrayView(c.name) == "not json") {
      EXPECT_FALSE(wiki.saveErrorText().isEmpty());
    } else {
      EXPECT_EQ(wiki.saveErrorText(), c.saveError);
    }
    if (c.editing) {
      EXPECT_EQ(wiki.draft(), u"mine") << "a failed save keeps the draft";
    }
    // Loaded and saved gives 2 requests, as in "stored as sent"; loaded but failed gives 1, as in
    // "version conflict"; not loaded gives 0, as in "stored redacted".
    EXPECT_EQ(fresh.requests("GET", "/v1/pages").size(), c.listLoaded && !c.editing ? 2u : (c.listLoaded ? 1u : 0u))
        << "the list reloads after a save only when it was loaded";
  }
}

TEST_F(WikiLive, AConflictIsResolvedByTheirsMineOrKeepingOn) {
  // The second reply is for `loadTheirs`. A plain save does not read the page, so the two refused
  // saves in between leave that reply unused.
  service.on("GET", "/v1/pages/p", std::vector<Reply>{Reply::json(200, wikiPageBody("p", "v3", 3)),
                                                       Reply::json(200, wikiPageBody("p", "v5 theirs", 5))});
  service.on("PUT", "/v1/pages/p", Reply::json(409, R"({"error":"moved"})"));
  WikiModel& wiki = make();
  openPage(QStringLiteral("p"));
  wiki.beginEdit();
  // A text-direction mark and a character outside the basic plane: the draft has to come through a
  // refused save unit for unit.
  wiki.setDraft(QStringLiteral("mine \u202e\U0001F600"));
  wiki.save();
  settle();
  ASSERT_TRUE(wiki.hasConflict());

  wiki.dismissConflict();  // Keep Editing, or the alert dismissed
  EXPECT_FALSE(wiki.hasConflict());
  EXPECT_TRUE(wiki.editing());
  EXPECT_EQ(wiki.draft(), u"mine \u202e\U0001F600");

  // Dismissing did not change the version the draft is based on, so saving again meets the same
  // refusal.
  wiki.save();
  settle();
  ASSERT_TRUE(wiki.hasConflict());
  // The conflict and the editor are gone when this returns, while the server's page is still
  // loading; the draft is given up at that moment and not after a successful read.
  wiki.loadTheirs();
  EXPECT_FALSE(wiki.hasConflict());
  EXPECT_FALSE(wiki.editing());
  settle();
  EXPECT_EQ(wiki.pageMarkdown(), u"v5 theirs");
  EXPECT_EQ(wiki.pageDetail(), u"version 5");
}

// The slug to open is the part of the id after the slash, or the whole id when there is none:
// "notes/team-sync" gives team-sync, "loose" stays loose. A refusal opens nothing and returns the
// server's text.
TEST_F(WikiLive, ANewNoteOpensItsPage) {
  const struct {
    const char* name;
    Reply reply;
    std::optional<QString> failure;
    QString opened;
    QString notice;
  } cases[] = {
      {"stored", Reply::json(200, R"({"id":"notes/team-sync"})"), std::nullopt, "team-sync", "Note saved."},
      {"already there", Reply::json(200, R"({"id":"notes/team-sync","unchanged":true})"), std::nullopt, "team-sync",
       "That note already exists."},
      {"id without a slash", Reply::json(200, R"({"id":"loose"})"), std::nullopt, "loose", "Note saved."},
      {"refused", Reply::json(403, R"({"error":"read-only workspace"})"), QStringLiteral("read-only workspace"), "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeService fresh;
    const RowNetwork rowNetwork{this};
    moveTo(QUrl(QString::fromStdString(fresh.url())));
    fresh.on("POST", "/v1/notes", c.reply);
    fresh.on("GET", "/v1/pages", Reply::json(200, R"({"pages":[]})"));
    fresh.on("GET", "/v1/pages/" + c.opened.toStdString(), Reply::json(200, wikiPageBody(c.opened.toStdString(), "", 1)));
    WikiModel& wiki = make();
    const auto failure = QCoro::waitFor(
        wiki.createNote(QStringLiteral(" Title "), QStringLiteral("Docs"), QStringLiteral("body")));
    settle();
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(wiki.selectedSlugText(), c.opened);
    EXPECT_EQ(wiki.noticeText(), c.notice);
    // A stored note loads the list even though this model never asked for it, unlike saving a
    // page. A refused one leaves it alone.
    EXPECT_EQ(fresh.requests("GET", "/v1/pages").size(), c.failure ? 0u : 1u);
    const auto body = nlohmann::json::parse(fresh.requests("POST", "/v1/notes").at(0).body);
    // The title goes out with its blanks, as typed.
    EXPECT_EQ(body, (nlohmann::json{{"body", "body"}, {"title", " Title "}, {"project", "Docs"}}));
  }
}

// The first answer fails and leaves the list not loaded, so the next call asks again. The second
// succeeds, so the third sends nothing: two requests for three calls.
TEST_F(WikiLive, ProjectNamesLoadOnceSortedAndStable) {
  service.on("GET", "/v1/sources/projects",
             std::vector<Reply>{Reply::json(500, "{}"),
                                Reply::json(200, R"({"projects":[{"project":"beta","sources":1},)"
                                                 R"({"project":"Alpha","sources":2},{"project":"alpha","sources":3}]})")});
  WikiModel& wiki = make();
  QCoro::waitFor(wiki.projects()->loadTask());
  EXPECT_TRUE(wiki.projects()->names().isEmpty());
  EXPECT_FALSE(wiki.projects()->loaded());
  QCoro::waitFor(wiki.projects()->loadTask());
  // Names that differ just in case stay two entries, and beta, first in the answer, moves to the
  // end.
  EXPECT_EQ(wiki.projects()->names(), (QStringList{"Alpha", "alpha", "beta"}));
  QCoro::waitFor(wiki.projects()->loadTask());
  EXPECT_EQ(sent("GET", "/v1/sources/projects").size(), 2u);
}

// The replies of each path are used in turn, so the order of the steps below decides which pane
// text appears; a step put in between would shift the ones after it.
TEST_F(WikiLive, ThePanesShowTheirPlaceholders) {
  using design::PlaceholderKind;
  service.on("GET", "/v1/pages", std::vector<Reply>{Reply::json(500, R"({"error":"db down"})"),
                                                    Reply::json(200, R"({"pages":[]})")});
  service.on("GET", "/v1/search", std::vector<Reply>{Reply::json(200, R"({"results":[]})"),
                                                     Reply::json(200, R"({"results":[]})"),
                                                     Reply::json(503, R"({"error":"index rebuilding"})")});
  service.on("GET", "/v1/pages/gone", Reply::json(404, R"({"error":"no such page"})"));
  WikiModel& wiki = make();
  // Checks one placeholder in full. The kind is compared as a number because that is how the map
  // carries it to QML.
  const auto shows = [&](const QVariantMap& shown, PlaceholderKind kind, const char* title, const QString& message,
                         bool retry) {
    EXPECT_TRUE(shown.value("shown").toBool()) << title;
    EXPECT_EQ(shown.value("kind").toInt(), static_cast<int>(kind)) << title;
    EXPECT_EQ(shown.value("title").toString(), QString::fromUtf8(title));
    EXPECT_EQ(shown.value("message").toString(), message) << title;
    EXPECT_EQ(shown.value("retry").toBool(), retry) << title;
  };
  // Nothing has been asked for yet, and still the list says it is loading, so it does not claim to
  // be empty before the first answer.
  shows(wiki.listPlaceholder(), PlaceholderKind::Loading, "Loading pages\u2026", {}, false);
  shows(wiki.detailPlaceholder(), PlaceholderKind::Empty, "Pick a page", "Or search with Ctrl+K.", false);
  QSignalSpy detailChanged(&wiki, &WikiModel::detailPlaceholderChanged);
  wiki.loadPages();
  settle();
  shows(wiki.listPlaceholder(), PlaceholderKind::Error, "Could not load pages", "db down", true);
  // Beside a list that failed there is nothing to pick: the page pane says nothing.
  EXPECT_FALSE(wiki.detailPlaceholder().value("shown").toBool());
  // The page itself did not change, but its placeholder depends on the list beside it, so the
  // signal has to come from the list's change too.
  EXPECT_GT(detailChanged.count(), 0);
  wiki.loadPages();
  settle();
  shows(wiki.listPlaceholder(), PlaceholderKind::Empty, "No pages yet", "Write a note with Ctrl+N.", false);
  shows(wiki.detailPlaceholder(), PlaceholderKind::Empty, "Pick a page", "Or search with Ctrl+K.", false);
  // Blanks alone do not count as a search, so the pane keeps speaking of the page list rather than
  // of matches.
  wiki.setQuery(QStringLiteral("   "));
  shows(wiki.listPlaceholder(), PlaceholderKind::Empty, "No pages yet", "Write a note with Ctrl+N.", false);
  wiki.setQuery(QStringLiteral("x"));
  shows(wiki.listPlaceholder(), PlaceholderKind::Loading, "Searching\u2026", {}, false);
  settle();
  shows(wiki.listPlaceholder(), PlaceholderKind::Empty, "No matches", {}, false);
  wiki.setProject(QStringLiteral("docs"));
  settle();
  shows(wiki.listPlaceholder(), PlaceholderKind::Empty, "No matches", "Only in docs.", false);
  // Clearing the project searches again for the same text and so takes the third reply, the
  // failing one.
  wiki.setProject(QString());
  settle();
  shows(wiki.listPlaceholder(), PlaceholderKind::Error, "Search failed", "index rebuilding", true);
  EXPECT_FALSE(wiki.detailPlaceholder().value("shown").toBool());
  // An opening page has its own placeholder to show, even beside a list that failed.
  wiki.open(QStringLiteral("gone"));
  shows(wiki.detailPlaceholder(), PlaceholderKind::Loading, "Opening\u2026", {}, false);
  settle();
  shows(wiki.detailPlaceholder(), PlaceholderKind::Error, "Could not open the page", "no such page", true);
}

// A missing or empty title falls back to the slug, a missing type to "page", and without a version
// the detail line is empty. Backlinks keep the server's order and its repeats.
TEST_F(WikiLive, APageShowsItsHeaderAndBacklinks) {
  const struct {
    const char* name;
    std::string body;
    QString title, kind, detail;
    QStringList backlinks;
  } cases[] = {
      {"plain", wikiPageBody("a", "x", std::nullopt), "a", "page", "", {}},
      {"empty title", wikiPageBody("a", "x", 7, {{"title", ""}, {"entity_type", "person"}}), "a", "person", "version 7", {}},
      {"titled, linked", wikiPageBody("a", "x", 2, {{"title", "<b>Alpha</b>"}, {"backlinks", {"c", "b", "c"}}}),
       "<b>Alpha</b>", "page", "version 2", {"c", "b", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.on("GET", "/v1/pages/a", Reply::json(200, c.body));
    // A new model for each row, so nothing of the page opened before can pass for this row's
    // answer.
    WikiModel& wiki = make();
    openPage(QStringLiteral("a"));
    EXPECT_EQ(wiki.pageTitle(), c.title);
    EXPECT_EQ(wiki.pageKind(), c.kind);
    EXPECT_EQ(wiki.pageDetail(), c.detail);
    EXPECT_EQ(wiki.pageBacklinks(), c.backlinks);
  }
}

TEST_F(WikiLive, ChoosingAResultOpensItsPageOrOnlyMarksIt) {
  service.on("GET", "/v1/search",
             Reply::json(200, R"({"results":[)"
                              R"({"title":"Team","url":"https://brain.test/wiki.html?slug=team-notes","snippet":"s"},)"
                              R"({"title":"Intro","url":"https://docs.test/docs/intro"},)"
                              R"({"title":"Vendor","url":"https://vendor.test"},)"
                              R"json({"title":"Script","url":"javascript:alert(1)"},)json"
                              R"({"title":"Custom","url":"velmora-evil:"},)"
                              R"({"title":"Broken","url":"http://[::1"}]})"));
  service.on("GET", "/v1/pages/team-notes", Reply::json(200, wikiPageBody("team-notes", "t", 1)));
  WikiModel& wiki = make();
  wiki.setQuery(QStringLiteral("t"));
  settle();
  // A reference into the model, not a copy: the rows change with the next search, so it is not
  // read after the query changes below.
  const QVariantList& rows = wiki.resultItems();
  ASSERT_EQ(rows.size(), 6);
  // An empty value means the row offers no way to the browser, either because it opens as a page
  // here or because its address is not a usable web one.
  const auto browser = [&](int row) { return rows[row].toMap().value("browserUrl").toString(); };
  EXPECT_EQ(browser(0), u"");
  EXPECT_EQ(browser(1), u"") << "a path names the page intro";
  EXPECT_EQ(rows[1].toMap().value("slug").toString(), u"intro");
  EXPECT_EQ(browser(2), u"https://vendor.test");
  EXPECT_EQ(browser(3), u"") << "only web addresses get an arrow";
  EXPECT_EQ(browser(4), u"");
  EXPECT_EQ(browser(5), u"");

  // This address has no path and no slug, so it names no page: the row is marked and nothing is
  // requested.
  wiki.selectResult(QStringLiteral("https://vendor.test"));
  EXPECT_EQ(wiki.selectedResultUrl(), u"https://vendor.test");
  EXPECT_EQ(wiki.page().state, LoadState::Idle) << "nothing opens";

  wiki.selectResult(QStringLiteral("https://brain.test/wiki.html?slug=team-notes"));
  settle();
  EXPECT_EQ(wiki.selectedSlug(), u"team-notes");
  // Worked out from the open page's slug, which replaces the mark set on the vendor row before.
  EXPECT_EQ(wiki.selectedResultUrl(), u"https://brain.test/wiki.html?slug=team-notes") << "the open page's row";

  wiki.selectResult(QStringLiteral("https://vendor.test"));
  wiki.setQuery(QStringLiteral("te"));
  // Read with no wait: the mark goes with the change of text, and the page still open has no row
  // to select while the new search is pending.
  EXPECT_EQ(wiki.selectedResultUrl(), u"") << "a new query forgets the marked result";
}

TEST_F(WikiLive, ARefusedSignInFailsThePaneAndIsForgotten) {
  service.on("GET", "/v1/pages", Reply::json(401, R"({"error":"token revoked"})"));
  WikiModel& wiki = make();
  wiki.loadPages();
  settle();
  EXPECT_EQ(wiki.pages().state, LoadState::Failed);
  EXPECT_EQ(wiki.pages().message, u"token revoked");
  // Signing out happens in the workspace model and may come after the wiki's own task has ended,
  // so it is waited for separately.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.model->signedIn(); }, 5000));
}

TEST_F(WikiLive, AClosedPortFailsWithTheTransportText) {
  // Signing in for this address too lets the request get as far as the connection, which then
  // fails; without a token it might stop earlier.
  moveTo(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(velmora::testing::closed_port())));
  WikiModel& wiki = make();
  wiki.open(QStringLiteral("a"));
  settle();
  EXPECT_EQ(wiki.page().state, LoadState::Failed);
  // Just the beginning is fixed, since the reason that follows comes from the network layer and
  // can differ between systems.
  EXPECT_TRUE(wiki.page().message.startsWith(u"Could not reach Velmora: ")) << wiki.page().message.toStdString();
}

// Needs no call roads, as the address is made from the server's address and the slug alone. A path
// in the server's address is kept: "/base" becomes "/base/wiki.html".
TEST(WikiWebURL, NamesThePageOnTheServer) {
  const struct {
    const char* server;
    QString slug;
    const char* expected;  // "" : none
  } cases[] = {
      {"https://brain.test/base", "team-notes", "https://brain.test/base/wiki.html?slug=team-notes"},
      {"https://brain.test", "a", "https://brain.test/wiki.html?slug=a"},
      {"https://brain.test/", "a b&c=d#e%f+g", ""},
      {"not a url", "a", ""},
  };
  for (const auto& c : cases) {
    WikiModel wiki(WikiRoads{}, [&c] { return QUrl(QString::fromLatin1(c.server)); });
    const QUrl url = wiki.webURL(c.slug);
    if (*c.expected) {
      EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromLatin1(c.expected)) << c.server;
    } else if (url.isValid()) {
      // Without an exact text to compare, the parts are checked: the slug must decode to what went
      // in, with its "&", "#", "%" and "+" intact, the path must have no doubled slash, and
      // nothing may have slipped into the fragment.
      EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("slug"), QUrl::FullyDecoded), c.slug) << c.server;
      EXPECT_EQ(url.path(), u"/wiki.html");
      EXPECT_TRUE(url.fragment().isEmpty());
    }
  }
  // The loop accepts an invalid address without a check, so this pins down that a server text that
  // is no address gives none. The model is a temporary, but the returned address is a value of its
  // own.
  EXPECT_FALSE(WikiModel(WikiRoads{}, [] { return QUrl(QStringLiteral("not a url")); }).webURL("a").isValid());
}

// Wide and no-break spaces count as blanks, and the space between x and y stays. A line break
// stops the trimming, so "\nx\n" comes back whole.
TEST(WikiSearchText, TrimsOnlyHorizontalBlanks) {
  EXPECT_EQ(trimHorizontal(QStringLiteral(" \t\u00a0\u2003x y\u3000 ")), u"x y");
  EXPECT_EQ(trimHorizontal(QStringLiteral("\nx\n")), u"\nx\n");
  EXPECT_EQ(trimHorizontal(QStringLiteral(" \t ")), u"");
}

// A service that hangs: a page the user moved on from, and a list asked for again, give up
// their requests at once. Left running, each held one of the few connections to the server
// until it timed out, and every page's requests queued behind them.
TEST(WikiAbandonedLoads, AreCancelledWhenANewerOneIsAsked) {
  auto transport = std::make_shared<testing::ScriptedTransport>();
  // A held request gets no answer until it is cancelled or released, which stands for the hanging
  // service. The list is both held and given an answer, used once it is released.
  for (const char* path : {"/v1/pages/a", "/v1/pages/b", "/v1/pages"}) transport->hold("GET", QString::fromLatin1(path));
  transport->on("GET", QStringLiteral("/v1/pages/c"), {testing::Scripted::json(200, R"({"slug":"c","markdown":"gamma"})")});
  transport->on("GET", QStringLiteral("/v1/pages"), {testing::Scripted::json(200, R"({"pages":[{"slug":"c"}]})")});
  WikiModel model(testing::scriptedWikiRoads(transport), [] { return QUrl(); });

  // No event loop runs between the three calls, so each new one has to give up the request before
  // it by itself.
  model.open(QStringLiteral("a"));
  model.open(QStringLiteral("b"));
  model.open(QStringLiteral("c"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.page().isLoaded(); }, 5000));
  EXPECT_EQ(model.pageSlug(), u"c");
  // Being loaded is not enough: the tasks of pages a and b must also have ended, or they would
  // still hold their requests.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.running() == 0; }, 5000));
  EXPECT_EQ(transport->cancelled("GET", QStringLiteral("/v1/pages/a")), 1u);
  EXPECT_EQ(transport->cancelled("GET", QStringLiteral("/v1/pages/b")), 1u);

  model.loadPages();
  model.loadPages();
  // One left means the first list request is gone while the second is still held.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.running() == 1; }, 5000));
  EXPECT_EQ(transport->cancelled("GET", QStringLiteral("/v1/pages")), 1u);
  // Giving up the first request must not mark the list as failed or idle, because the second still
  // speaks for it.
  EXPECT_EQ(model.pages().state, LoadState::Loading);
  transport->releaseAll();
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.pages().isLoaded(); }, 5000));
  // Still one: the second request was answered, not cancelled.
  EXPECT_EQ(transport->cancelled("GET", QStringLiteral("/v1/pages")), 1u);
  EXPECT_EQ(model.page().state, LoadState::Loaded);  // the open page stays as it was
}

// A service that answers at once (as canned answers do): the sheet holds its ticket before
// the outcome comes, whether the note was stored or refused.
TEST(WikiNoteTicket, TheOutcomeComesAfterTheTicketEvenForAnInstantAnswer) {
  const struct {
    const char* name;
    int status;
    QByteArray body;
    QString error;
  } cases[] = {
      {"stored", 200, R"({"id":"notes/n1"})", QString()},
      {"refused", 500, R"({"error":"Notes are off today."})", QStringLiteral("Notes are off today.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto transport = std::make_shared<testing::ScriptedTransport>();
    transport->on("POST", QStringLiteral("/v1/notes"), {testing::Scripted::json(c.status, c.body)});
    transport->on("GET", QStringLiteral("/v1/pages/n1"),
                  {testing::Scripted::json(200, R"({"slug":"n1","markdown":"b"})")});
    WikiModel model(testing::scriptedWikiRoads(transport), [] { return QUrl(); });
    // Connected before the note is submitted, so an outcome sent too early would be caught by the
    // count below.
    QSignalSpy finished(&model, &WikiModel::noteFinished);
    const int ticket = model.submitNote(QString(), QString(), QStringLiteral("b"));
    // Even with an answer ready at once, the signal waits for the event loop. Sent from inside
    // `submitNote`, it would carry a ticket the caller does not know yet, and the sheet could not
    // match it.
    EXPECT_EQ(finished.count(), 0);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.at(0).at(0).toInt(), ticket);
    const QString error = finished.at(0).at(1).toString();
    // A stored note reports an empty text. A refusal has to contain the server's words, with room
    // for others around them.
    if (c.error.isEmpty()) EXPECT_EQ(error, QString());
    else EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
  }
}

}  // namespace
}  // namespace velmora::kit::wiki
