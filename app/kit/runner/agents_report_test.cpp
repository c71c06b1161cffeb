/*
 * Feeds literal JSON through AgentsReport::parse() and checks the summaries, the failures and the
 * lookup by agent, then pins the agents' names and the argument lists with their guard. No agent
 * or other program is started, and each test builds its own input.
 */
#include "kit/runner/agents_report.hpp"

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"
#include "kit/runner/jobs_command.hpp"

namespace velmora::kit::runner {
namespace {

AgentStatus entry(const char* json) {
  // Wraps one entry in a whole report, so the cases go through the same decoding as real output.
  auto report = AgentsReport::parse(QByteArray("{\"agents\":[") + json + "]}");
  // The ASSERT macros need a function returning void, so a failed parse is recorded here and a
  // default entry returned. Its summary is "Not installed", which some cases expect, so without
  // this check they would pass on a broken parse.
  EXPECT_TRUE(report.has_value()) << json;
  return report && !report->agents.empty() ? report->agents.front() : AgentStatus{};
}

TEST(AgentsReportParse, SummariesFollowFoundAndSignedIn) {
  // The second case gives no `found`, and its path makes it true. In the last, null counts as
  // missing, so the path decides again. An empty login leaves off the dot and the name.
  const struct {
    const char* json;
    const char* summary;
  } cases[] = {
      {"{\"agent\":\"codex\"}", "Not installed"},
      {"{\"agent\":\"claude\",\"path\":\"/bin/claude\"}", "Not signed in"},
      {"{\"agent\":\"claude\",\"found\":true,\"logged_in\":true,\"login\":\"\"}", "Signed in"},
      {"{\"agent\":\"claude\",\"found\":true,\"logged_in\":true,\"login\":\"me@x\"}", "Signed in \u00B7 me@x"},
      {"{\"agent\":\"claude\",\"found\":false,\"logged_in\":true}", "Not installed"},
      {"{\"agent\":\"claude\",\"found\":null,\"path\":\"/p\",\"logged_in\":true,\"version\":\"1.2\"}", "Signed in"},
  };
  for (const auto& c : cases) EXPECT_EQ(entry(c.json).summary(), QString::fromUtf8(c.summary)) << c.json;
}

TEST(AgentsReportParse, FailsWholeOnAnyWrongMember) {
  // One wrong member fails the whole report instead of dropping its entry: a missing list, a
  // missing agent, a string for a boolean, a number for a path. Text after the document fails it
  // too.
  const char* bad[] = {"{}", "{\"agents\":[{\"found\":true}]}", "{\"agents\":[{\"agent\":\"x\",\"found\":\"yes\"}]}",
                       "{\"agents\":[{\"agent\":\"x\",\"path\":3}]}", "not json", "{\"agents\":[]} trailing"};
  for (const char* text : bad) EXPECT_FALSE(AgentsReport::parse(text)) << text;
  // An empty list is a valid report, unlike a missing one.
  const auto empty = AgentsReport::parse("{\"agents\":[]}");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->agents.empty());
}

TEST(AgentsReportStatus, FirstExactEntryOfTheAgent) {
  const auto report = AgentsReport::parse(
      "{\"agents\":[{\"agent\":\"Claude\"},{\"agent\":\"codex\",\"version\":\"1\"},{\"agent\":\"codex\",\"version\":"
      "\"2\"}]}");
  ASSERT_TRUE(report);
  // The only near entry is spelled `Claude`, which is no match. Of the two `codex` entries the
  // first, version 1, is returned.
  EXPECT_EQ(report->status(RunnerAgent::Claude), std::nullopt);
  EXPECT_EQ(report->status(RunnerAgent::Codex)->version, QStringLiteral("1"));
  EXPECT_EQ(report->agents[0].runnerAgent(), std::nullopt);
  EXPECT_EQ(report->agents[1].runnerAgent(), RunnerAgent::Codex);
}

TEST(RunnerAgentNames, IdsLabelsAndModels) {
  EXPECT_EQ(runnerAgentFromId(QStringLiteral("claude")), RunnerAgent::Claude);
  EXPECT_EQ(runnerAgentFromId(QStringLiteral("Claude")), std::nullopt);
  EXPECT_EQ(runnerAgentFromId(QStringLiteral(" codex")), std::nullopt);
  EXPECT_EQ(runnerAgentTitle(RunnerAgent::Claude), u"Claude Code");
  EXPECT_EQ(runnerAgentSubscription(RunnerAgent::Codex), u"ChatGPT subscription");
  EXPECT_EQ(runnerAgentDefaultModel(RunnerAgent::Claude), u"sonnet");
  EXPECT_EQ(runnerAgentDefaultModel(RunnerAgent::Codex), u"gpt-5.6-sol");
  EXPECT_EQ(runnerAgentModels(RunnerAgent::Codex).size(), 5);
}

TEST(JobsCommandLists, BuildsSafeListsAndRefusesLooseningWords) {
  EXPECT_EQ(JobsCommand::agents(), (QStringList{"--json", "jobs", "agents"}));
  EXPECT_EQ(JobsCommand::run(RunnerAgent::Codex, false), (QStringList{"--json", "jobs", "run", "--agent", "codex"}));
  EXPECT_EQ(JobsCommand::run(RunnerAgent::Claude, true).last(), u"--once");
  for (const RunnerAgent agent : allRunnerAgents) {
    for (const bool once : {false, true}) EXPECT_TRUE(JobsCommand::isSafe(JobsCommand::run(agent, once)));
  }
  // An empty list contains no forbidden word, so it passes.
  EXPECT_TRUE(JobsCommand::isSafe({}));
  // The words are matched inside an argument and in any case: `--BYPASS-approvals` holds `bypass`,
  // and the sandbox argument holds `danger-full-access` between other text. The last list shows
  // that later arguments are searched too.
  EXPECT_FALSE(JobsCommand::isSafe({"--json", "--BYPASS-approvals"}));
  EXPECT_FALSE(JobsCommand::isSafe({"--sandbox=danger-full-access-now", "run"}));
  EXPECT_FALSE(JobsCommand::isSafe({"--Dangerously"}));
  EXPECT_FALSE(JobsCommand::isSafe({"x", "y", "--skip-permissions"}));
}

}  // namespace
}  // namespace velmora::kit::runner
