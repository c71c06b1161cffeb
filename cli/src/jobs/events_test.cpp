/*
 * Pins the exact line of each kind of event in both output modes. A row holds the event, its JSON
 * and its sentence without the newline, which the loop adds to both.
 */
#include "jobs/events.hpp"

#include <gtest/gtest.h>

namespace velmora::jobs {
namespace {

// The long ids show that only the sentence shortens them: nine "é" stay nine in the JSON and
// become eight in the text. A duration of 5.0 prints as 5.0 in JSON but as 5 in the sentence.
TEST(Events, LinesInBothModes) {
  const struct {
    Event event;
    std::string json;
    std::string text;
  } cases[] = {
      {started({}), R"({"agents":[],"event":"started"})", "no agent found"},
      {started({Agent::Codex}), R"({"agents":["codex"],"event":"started"})",
       "Running brain jobs with codex — your subscription, on this machine. Ctrl-C stops."},
      {claimed("0123456789", "job", Agent::Claude, std::nullopt),
       R"({"agent":"claude","event":"claimed","job":"0123456789","kind":"job","model":null})", "job 01234567 (job) → claude"},
      {claimed("ééééééééé", "k", Agent::Codex, "m"),
       R"({"agent":"codex","event":"claimed","job":"ééééééééé","kind":"k","model":"m"})", "job éééééééé (k) → codex m"},
      {done("j", "k", 5.0, 1, 2),
       R"({"completion_tokens":2,"event":"done","job":"j","kind":"k","prompt_tokens":1,"seconds":5.0})",
       "job j done in 5s (1 in / 2 out tokens)"},
      {done("j", "k", tenths(12.25), 0, 0),
       R"({"completion_tokens":0,"event":"done","job":"j","kind":"k","prompt_tokens":0,"seconds":12.3})",
       "job j done in 12.3s (0 in / 0 out tokens)"},
      {failed("j", "timeout"), R"({"event":"failed","job":"j","reason":"timeout"})", "job j failed: timeout"},
      {error("the job server answered HTTP 500"), R"({"event":"error","message":"the job server answered HTTP 500"})",
       "error: the job server answered HTTP 500"},
      {stopped(), R"({"event":"stopped"})", "Stopped."},
      // The text form is shown on a terminal: a server's control characters are neutralised.
      {failed("a\x1b[2J", "cli-error"), R"({"event":"failed","job":"a\u001b[2J","reason":"cli-error"})",
       "job a\xEF\xBF\xBD[2J failed: cli-error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(line(c.event, true), c.json + "\n");
    EXPECT_EQ(line(c.event, false), c.text + "\n");
  }
  // 0.05 scales to 0.5, which rounds away from zero to 1. 2.449 must be rounded in one step: going
  // through 2.45 first would end at 2.5.
  EXPECT_EQ(tenths(0.05), 0.1);
  EXPECT_EQ(tenths(2.449), 2.4);
}

}  // namespace
}  // namespace velmora::jobs
