/*
 * Tests the row and menu builders through tables of cases, calling them directly with no card,
 * then the custom model field on a card that has no runner. The report fixture names a single
 * agent, so the same data serves both the found and the not-found paths. Expected rows are
 * compared whole, so members left out of a case must hold their defaults.
 */
#include "kit/settings/runner_card.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::settings {
namespace {

using runner::RunnerAgent;

runner::AgentsReport runnerCardReport() {
  runner::AgentsReport report;
  // The path lies under the `/home/u` passed as home below, so the expected location begins with
  // `~`.
  runner::AgentStatus claude{QStringLiteral("claude"), true, QStringLiteral("/home/u/.local/bin/claude"),
                             QStringLiteral("2.1.0"), true, QStringLiteral("me@example.test")};
  report.agents.push_back(claude);
  return report;
}

TEST(RunnerCardRows, EachAgentShowsItsStatusTheErrorOrCheckingAndItsPath) {
  const struct {
    const char* name;
    RunnerAgent agent;
    std::optional<runner::AgentsReport> report;
    std::optional<QString> error;
    AgentRow row;
  } cases[] = {
      {"before the first answer", RunnerAgent::Claude, std::nullopt, std::nullopt,
       {QStringLiteral("Claude Code"), QStringLiteral("Checking\u2026")}},
      {"a failed check", RunnerAgent::Codex, std::nullopt, QStringLiteral("velmora exited with status 3"),
       {QStringLiteral("Codex"), QStringLiteral("velmora exited with status 3")}},
      {"found under home, with a version", RunnerAgent::Claude, runnerCardReport(), std::nullopt,
       {QStringLiteral("Claude Code"), QStringLiteral("Signed in \u00b7 me@example.test"), true,
        QStringLiteral("~/.local/bin/claude \u00b7 2.1.0")}},
      {"an agent the report does not name keeps the error", RunnerAgent::Codex, runnerCardReport(),
       QStringLiteral("old error"), {QStringLiteral("Codex"), QStringLiteral("old error")}},
      {"a known status hides a later error", RunnerAgent::Claude, runnerCardReport(), QStringLiteral("later error"),
       {QStringLiteral("Claude Code"), QStringLiteral("Signed in \u00b7 me@example.test"), true,
        QStringLiteral("~/.local/bin/claude \u00b7 2.1.0")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(agentRow(c.agent, c.report, c.error, QStringLiteral("/home/u")), c.row);
  }
}

// The first case relies on `sonnet` being a listed id for Claude; the other two rely on the empty
// string and `my-model` not being listed.
TEST(RunnerCardRows, TheModelMenuKeepsAStoredModelItLacks) {
  const struct {
    RunnerAgent agent;
    QString model;
    std::optional<ModelMenuItem> extra;
  } cases[] = {
      {RunnerAgent::Claude, QStringLiteral("sonnet"), std::nullopt},
      {RunnerAgent::Claude, QString(), ModelMenuItem{QStringLiteral("CLI default"), QString()}},
      {RunnerAgent::Claude, QStringLiteral("my-model"), ModelMenuItem{QStringLiteral("my-model (custom)"), QStringLiteral("my-model")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model.toStdString());
    const auto items = runnerModelMenu(c.agent, c.model);
    const QStringList models = runner::runnerAgentModels(c.agent);
    // An assertion that stops the test: the loop below indexes `items` by the positions of
    // `models`, so a shorter menu would be read past its end.
    ASSERT_EQ(items.size(), static_cast<std::size_t>(models.size()) + (c.extra ? 1 : 0));
    for (qsizetype i = 0; i < models.size(); ++i) EXPECT_EQ(items[static_cast<std::size_t>(i)].value, models[i]);
    if (c.extra) {
      EXPECT_EQ(items.back(), *c.extra);
    }
  }
}

TEST(RunnerCardRows, UseNeedsMoreThanSpacesAndLineBreaksAloneChangeNothing) {
  RunnerCard card;
  const struct {
    QString text;
    bool enabled;
  } cases[] = {{QString(), false}, {QStringLiteral("  \t"), false}, {QStringLiteral("\n\n"), true},
               {QStringLiteral(" opus-x "), true}};
  // One card takes the texts in turn, each replacing the one before. Two line breaks enable the
  // action because only spaces and tabs are trimmed for that check.
  for (const auto& c : cases) {
    card.setCustomModel(c.text);
    EXPECT_EQ(card.canUseCustomModel(), c.enabled) << c.text.toStdString();
  }
  // A line break alone trims to nothing in `useCustomModel`, which returns before it reaches the
  // line that clears the field.
  card.setCustomModel(QStringLiteral("\n"));
  card.useCustomModel();
  EXPECT_EQ(card.customModel(), u"\n");  // nothing to use: the field stays
}

}  // namespace
}  // namespace velmora::kit::settings
