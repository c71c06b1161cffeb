/*
 * Feeds single lines to parseRunnerEvent and compares the variant it returns with the expected
 * one. Lines that are no event object must give none, sparse or oddly typed events must fall back
 * to set defaults, and texts meant for show must come back without the bearer token they carried.
 * The tests share no state, so their order does not matter.
 */
#include "kit/runner/runner_event.hpp"

#include <gtest/gtest.h>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::runner {
namespace {

using namespace runner_events;

TEST(RunnerEventParse, IgnoresWhatIsNotAnEventObject) {
  const char* ignored[] = {"", "   ", "[1,2]", "{\"job\":\"x\"}", "{\"event\":7}", "progress 50%", "{\"event\":"};
  for (const char* line : ignored) EXPECT_EQ(parseRunnerEvent(QString::fromUtf8(line)), std::nullopt) << line;
}

// The carriage return at the end of the first line must not spoil the parse, and a single non-text
// agent empties the whole list. Numbers are converted loosely: seconds true reads as 1.0, token
// counts of 12.9 and -3.7 lose their fraction towards zero and give 12 and -3, and a count given
// as text or as false becomes 0. Event names are case-sensitive, so "Started" comes back as Other.
TEST(RunnerEventParse, ReadsEachEventWithItsDefaults) {
  const struct {
    const char* line;
    RunnerEvent event;
  } cases[] = {
      {"{\"event\":\"started\",\"agents\":[\"claude\",\"codex\"]}\r", Started{{"claude", "codex"}}},
      {"{\"event\":\"started\",\"agents\":[\"claude\",1]}", Started{}},
      {"{\"event\":\"Started\"}", Other{QStringLiteral("Started")}},
      {"{\"event\":\"claimed\"}", Claimed{QString(), QStringLiteral("job"), std::nullopt, std::nullopt}},
      {"{\"event\":\"claimed\",\"job\":\"j1\",\"kind\":\"triage\",\"agent\":\"codex\",\"model\":null}",
       Claimed{QStringLiteral("j1"), QStringLiteral("triage"), QStringLiteral("codex"), std::nullopt}},
      {"{\"event\":\"done\"}", Done{QString(), QStringLiteral("job"), std::nullopt, 0, 0}},
      {"{\"event\":\"done\",\"job\":\"j\",\"kind\":\"k\",\"seconds\":true,\"prompt_tokens\":12.9,"
       "\"completion_tokens\":-3.7}",
       Done{QStringLiteral("j"), QStringLiteral("k"), 1.0, 12, -3}},
      {"{\"event\":\"done\",\"seconds\":2.5,\"prompt_tokens\":\"5\",\"completion_tokens\":false}",
       Done{QString(), QStringLiteral("job"), 2.5, 0, 0}},
      {"{\"event\":\"failed\"}", Failed{QString(), QStringLiteral("failed")}},
      {"{\"event\":\"failed\",\"job\":\"j\",\"reason\":\"timeout\"}", Failed{QStringLiteral("j"), QStringLiteral("timeout")}},
      {"{\"event\":\"error\"}", Error{QStringLiteral("runner error")}},
      {"{\"event\":\"stopped\",\"why\":\"signal\"}", Stopped{}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseRunnerEvent(QString::fromUtf8(c.line)), c.event) << c.line;
}

TEST(RunnerEventParse, ScrubsTheErrorMessage) {
  const auto event = parseRunnerEvent(QStringLiteral("{\"event\":\"error\",\"message\":\"401 Bearer abcdefgh12345678\"}"));
  ASSERT_TRUE(event);
  const QString message = std::get<Error>(*event).message;
  EXPECT_FALSE(message.contains(u"abcdefgh12345678"));
  // Three bullets stand where the token was, so a reader can tell that something was taken out.
  EXPECT_TRUE(message.endsWith(QString::fromUtf8("\u2022\u2022\u2022")));
}

TEST(RunnerEventParse, ScrubsTheShownTextsOfClaimedAndFailed) {
  const QString secret = QStringLiteral("Bearer abcdefgh12345678");
  // Both %1 places take the same secret, so one event checks kind and model together.
  const auto claimed = parseRunnerEvent(QStringLiteral("{\"event\":\"claimed\",\"kind\":\"%1\",\"model\":\"%1\"}").arg(secret));
  ASSERT_TRUE(claimed);
  const auto& claim = std::get<Claimed>(*claimed);
  EXPECT_FALSE(claim.kind.contains(u"abcdefgh12345678"));
  ASSERT_TRUE(claim.model);
  EXPECT_FALSE(claim.model->contains(u"abcdefgh12345678"));

  const auto failed = parseRunnerEvent(QStringLiteral("{\"event\":\"failed\",\"reason\":\"401 %1\"}").arg(secret));
  ASSERT_TRUE(failed);
  EXPECT_FALSE(std::get<Failed>(*failed).reason.contains(u"abcdefgh12345678"));
  EXPECT_TRUE(std::get<Failed>(*failed).reason.startsWith(u"401 Bearer "));
}

}  // namespace
}  // namespace velmora::kit::runner
