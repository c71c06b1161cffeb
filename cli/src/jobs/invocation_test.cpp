/*
 * Checks the arguments and standard input built for each agent, and which runs are turned away
 * before they start. Jobs come from one helper with a fixed id and question, so a case varies just
 * the system text, settings, model or agent. The refusal table feeds each built invocation
 * straight into refused, along with the job, agent and model it was made from.
 */
#include "jobs/invocation.hpp"

#include <gtest/gtest.h>

namespace velmora::jobs {
namespace {

Job job_with(std::string system, std::optional<std::string> settings = std::nullopt) {
  Job job;
  job.id = "j";
  job.user = "question";
  job.system = std::move(system);
  job.settings = std::move(settings);
  return job;
}

TEST(Invocation, ClaudeSettingSourcesAndEmptySystem) {
  for (const auto& [settings, expected] : std::vector<std::pair<std::optional<std::string>, std::string>>{
           {"user", "user"}, {"project", ""}, {std::nullopt, ""}}) {
    const auto call = invocation(Agent::Claude, job_with("", settings), std::nullopt, "/tmp/w");
    // "user" is passed through, while "project" and an absent setting both become an empty
    // argument. The check goes by position, so adding or removing an argument before index 9
    // breaks it.
    EXPECT_EQ(call.arguments[9], expected);
    EXPECT_EQ(call.arguments.back(), "");  // the empty system text is still its own argument
    EXPECT_EQ(call.arguments.size(), 16u);
    EXPECT_EQ(call.input, "question");
  }
  const auto codex = invocation(Agent::Codex, job_with(""), std::nullopt, "/tmp/w");
  // With no system text, the two newlines that separate it from the question still lead the input.
  EXPECT_EQ(codex.input, "\n\nquestion");
  EXPECT_EQ(codex.arguments.back(), "-");
  EXPECT_EQ(codex.arguments[13], "/tmp/w/last-message.txt");
}

// "danger-full-access" fits the plain-name pattern, so its refusal has to come from the search of
// the arguments. The two runs of "m" sit on either side of the 128-byte limit.
TEST(Invocation, RefusedRuns) {
  const struct {
    Agent agent;
    std::string system;
    std::optional<std::string> model;
    bool refused;
  } cases[] = {
      {Agent::Claude, "Use workspace-write freely", std::nullopt, false},  // the system text itself is not searched
      {Agent::Claude, "plain", "sonnet --dangerously-skip-permissions", true},
      {Agent::Codex, "plain", "danger-full-access", true},
      {Agent::Codex, "plain", "gpt-5.1-codex", false},
      {Agent::Claude, "plain", "claude-opus-4@20250514", false},
      {Agent::Claude, "plain", "org/model:tag+1", false},
      {Agent::Claude, "plain", "-x", true},
      {Agent::Claude, "plain", ".hidden", true},
      {Agent::Claude, "plain", "a b", true},
      {Agent::Claude, "plain", "mödel", true},
      {Agent::Claude, "plain", std::string(128, 'm'), false},
      {Agent::Claude, "plain", std::string(129, 'm'), true},
      {Agent::Claude, "-p evil", std::nullopt, true},
      {Agent::Codex, "- a bullet list", std::nullopt, false},  // Codex reads the system text on standard input
  };
  for (const auto& c : cases) {
    const Job job = job_with(c.system);
    EXPECT_EQ(refused(invocation(c.agent, job, c.model, "/tmp/w"), job, c.agent, c.model), c.refused)
        << c.system << " / " << c.model.value_or("(none)");
  }
}

}  // namespace
}  // namespace velmora::jobs
