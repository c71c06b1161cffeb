// The question before the app drops the Wiki editor's unsaved changes: asked only when there
// are changes, and only "Discard Changes" lets them go.
#include "kit/wiki/discard_question.hpp"

#include <QTest>

#include <gtest/gtest.h>

#include "kit/platform/testing/platform_doubles.hpp"
#include "kit/wiki/testing/scripted_roads.hpp"
#include "kit/wiki/wiki_pages.hpp"

namespace velmora::kit::wiki {
namespace {

using testing::Scripted;

// The editor states take the conditions one at a time: no model made, a page only read, an edit
// begun without a change, and a draft that differs. Only the last may bring up the question.
TEST(WikiDiscardQuestion, AskedOnlyForChangesAndOnlyDiscardLetsThemGo) {
  enum class Editor { NeverShown, Reading, EditingUnchanged, EditingChanged };
  const struct {
    const char* name;
    Editor editor;
    std::optional<int> answer;  // none: cancelled
    bool asked;
    bool agreed;
  } cases[] = {
      {"no page made", Editor::NeverShown, std::nullopt, false, true},
      {"reading", Editor::Reading, std::nullopt, false, true},
      {"editing without changes", Editor::EditingUnchanged, std::nullopt, false, true},
      {"changes discarded", Editor::EditingChanged, 0, true, true},
      {"changes kept", Editor::EditingChanged, std::nullopt, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto transport = std::make_shared<testing::ScriptedTransport>();
    // The page opens with the text "old", so the draft "mine" set below is a real change.
    transport->on("GET", QStringLiteral("/v1/pages/plan"),
                  {Scripted::json(200, R"({"slug":"plan","markdown":"old","version":2})")});
    WikiPages pages([transport] { return std::make_unique<WikiModel>(testing::scriptedWikiRoads(transport), [] { return QUrl(); }); },
                    [] { return std::optional<QString>(QStringLiteral("A")); });
    if (c.editor != Editor::NeverShown) {
      WikiModel& model = *pages.model();
      model.open(QStringLiteral("plan"));
      // Loading finishes through the event loop, which this keeps running for up to five seconds;
      // an edit must start from a loaded page.
      ASSERT_TRUE(QTest::qWaitFor([&] { return model.page().isLoaded(); }, 5000));
      // The states build on each other: EditingChanged begins an edit just as EditingUnchanged
      // does, then sets a draft as well.
      if (c.editor != Editor::Reading) model.beginEdit();
      if (c.editor == Editor::EditingChanged) model.setDraft(QStringLiteral("mine"));
    }
    testing::ScriptedPrompter prompter;
    prompter.answers.push_back(c.answer);

    // Runs the event loop until the task is done, so pages and prompter, both locals, outlive it
    // as the function requires.
    EXPECT_EQ(QCoro::waitFor(confirmDiscardingEdits(pages, prompter)), c.agreed);
    if (c.asked) {
      ASSERT_EQ(prompter.questions.size(), 1);
      EXPECT_EQ(prompter.questions[0].message, u"Discard your changes to this page?");
      EXPECT_EQ(prompter.questions[0].buttons, QStringList{QStringLiteral("Discard Changes")});
      EXPECT_EQ(prompter.questions[0].cancel, u"Keep Editing");
      EXPECT_TRUE(prompter.questions[0].destructive);  // Return keeps the draft
      EXPECT_EQ(pages.model()->draft(), u"mine");  // the answer only decides; the caller acts
    } else {
      EXPECT_TRUE(prompter.questions.isEmpty());
    }
  }
}

}  // namespace
}  // namespace velmora::kit::wiki
