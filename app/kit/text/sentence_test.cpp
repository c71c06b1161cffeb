/*
 * Runs asSentence over a table of messages to check that each ends in exactly one stop and that
 * blank text gains none.
 */
#include "kit/text/sentence.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::text {
namespace {

TEST(Sentence, EndsWithOneStop) {
  // The bracket cases differ in what stands before the bracket. In "(Try again.)" the walk back
  // over ")" meets a stop and adds nothing; in "(timeout)" it meets a "t", so the full stop goes
  // after the bracket.
  const struct {
    const char* name;
    QString text;
    QString sentence;
  } cases[] = {
      {"bare words get a full stop", "Connection refused", "Connection refused."},
      {"a full stop stays one", "Sign in to Velmora first.", "Sign in to Velmora first."},
      {"a question stays a question", "Is the runner on?", "Is the runner on?"},
      {"an exclamation stays", "Done!", "Done!"},
      {"an ellipsis ends it", "Waiting\u2026", "Waiting\u2026"},
      {"a stop inside a closing bracket", "(Try again.)", "(Try again.)"},
      {"a stop inside a closing quote", "It said \u201CTry again.\u201D", "It said \u201CTry again.\u201D"},
      {"a bracket after bare words", "Could not load (timeout)", "Could not load (timeout)."},
      {"trailing space and line breaks go", "Connection refused \n", "Connection refused."},
      {"empty stays empty", "", ""},
      {"space alone is empty", "  ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(asSentence(c.text), c.sentence);
  }
}

}  // namespace
}  // namespace velmora::kit::text
