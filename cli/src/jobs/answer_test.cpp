/*
 * Runs tables of raw agent output through both readers and checks which phrases count as signed
 * out. Each reader case states the expected text, token counts and failure, and reads_as reports
 * the first difference it meets. The case name is printed along with it, since the outputs are
 * long and look alike.
 */
#include "jobs/answer.hpp"

#include <gtest/gtest.h>

namespace velmora::jobs {
namespace {

// Left at its defaults, this expects neither an answer nor a failure, which is how unusable output
// must read.
struct Expected {
  std::optional<std::string> text;
  std::uint64_t prompt = 0;
  std::uint64_t completion = 0;
  std::optional<JobOutcome> failure;
};

::testing::AssertionResult reads_as(const Reading& reading, const Expected& e) {
  // Compared first and in every case, so a case that names no failure also proves that none was
  // reported.
  if (reading.failure != e.failure) return ::testing::AssertionFailure() << "another failure outcome";
  if (reading.answer.has_value() != e.text.has_value()) {
    return ::testing::AssertionFailure() << (e.text ? "no answer" : "an unexpected answer");
  }
  // Neither side has an answer here, so the token counts are not compared and the accesses below
  // stay valid.
  if (!e.text) return ::testing::AssertionSuccess();
  if (reading.answer->text != *e.text) return ::testing::AssertionFailure() << "answer \"" << reading.answer->text << '"';
  if (reading.answer->prompt_tokens != e.prompt || reading.answer->completion_tokens != e.completion) {
    return ::testing::AssertionFailure() << "tokens " << reading.answer->prompt_tokens << '/'
                                         << reading.answer->completion_tokens;
  }
  return ::testing::AssertionSuccess();
}

// The first case adds 10 + 5 + 100 to 115 prompt tokens and has white space around the object. An
// empty result string is still an answer, while a list is not. Two objects in a row are not one
// JSON text, so they read as nothing.
TEST(ReadClaude, ResultObjects) {
  const struct {
    std::string name;
    std::string output;
    Expected expected;
  } cases[] = {
      {"answer with usage",
       R"( {"subtype":"success","result":"hi","usage":{"input_tokens":10,"cache_creation_input_tokens":5,)"
       R"("cache_read_input_tokens":100,"output_tokens":7}} )" "\n",
       {"hi", 115, 7}},
      {"no subtype, negative counts", R"({"result":"","usage":{"input_tokens":-3,"output_tokens":2.5}})", {"", 0, 0}},
      {"signed out", R"({"is_error":true,"result":"Invalid API key · Please run /login"})", {{}, 0, 0, JobOutcome::NotLoggedIn}},
      {"other error", R"({"subtype":"error_during_execution","result":"boom"})", {{}, 0, 0, JobOutcome::CliError}},
      {"error without result text", R"({"is_error":true,"result":7})", {{}, 0, 0, JobOutcome::CliError}},
      {"result not text", R"({"subtype":"success","result":["hi"]})", {}},
      {"not JSON", "Hello there", {}},
      {"empty", "", {}},
      {"two objects", "{}\n{}", {}},
  };
  for (const auto& c : cases) EXPECT_TRUE(reads_as(read_claude(c.output), c.expected)) << c.name;
}

TEST(ReadCodex, EventLinesAndTheLastMessageFile) {
  // Each event ends in a newline so that the cases can join them into a stream by plain
  // concatenation.
  const std::string message = R"({"type":"item.completed","item":{"type":"agent_message","text":"ok"}})" "\n";
  const std::string usage = R"({"type":"turn.completed","usage":{"input_tokens":9,"output_tokens":4}})" "\n";
  const struct {
    std::string name;
    std::string output;
    // nullopt stands for a file that could not be read; a blank file is a separate case, and both
    // fall back to the agent message.
    std::optional<std::string> last;
    Expected expected;
  } cases[] = {
      {"file wins, untrimmed", message + usage, "  the file \n", {"  the file \n", 9, 4}},
      {"blank file falls back to the message", message + usage, " \n\t", {"ok", 9, 4}},
      {"no file", message, std::nullopt, {"ok", 0, 0}},
      {"later message and usage win",
       message + usage + R"({"type":"item.completed","item":{"type":"agent_message","text":""}})" "\n" +
           R"({"type":"turn.completed","usage":{"input_tokens":1,"output_tokens":2}})",
       std::nullopt, {"", 1, 2}},
      {"other items are not answers", R"({"type":"item.completed","item":{"type":"reasoning","text":"hm"}})", std::nullopt, {}},
      {"turn failed, signed out", message + R"({"type":"turn.failed","error":{"message":"401 Unauthorized"}})",
       "file", {{}, 0, 0, JobOutcome::NotLoggedIn}},
      {"turn failed without message", R"({"type":"turn.failed"})", std::nullopt, {{}, 0, 0, JobOutcome::CliError}},
      {"garbage lines", "garbage\r\n{\n", std::nullopt, {}},
  };
  // Among these, a later empty message replaces "ok" and later usage replaces 9/4 with 1/2, so
  // values are not summed. A failed turn wins even though both a message and a file are present.
  for (const auto& c : cases) EXPECT_TRUE(reads_as(read_codex(c.output, c.last), c.expected)) << c.name;
}

// Matching ignores case and finds phrases inside longer text.
TEST(SoundsSignedOut, Phrases) {
  for (const char* text : {"Not Logged In", "run /login", "please LOG IN", "LoginRequired", "Unauthorized",
                           "HTTP 401", "Invalid API Key"}) {
    EXPECT_TRUE(sounds_signed_out(text)) << text;
  }
  // Near misses must not match: a hyphen in "log-in" or a space inside "40 1" breaks the phrase.
  for (const char* text : {"", "rate limited", "log-in", "40 1"}) EXPECT_FALSE(sounds_signed_out(text)) << text;
}

}  // namespace
}  // namespace velmora::jobs
