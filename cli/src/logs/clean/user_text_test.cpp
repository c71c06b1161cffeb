/*
 * Checks the tag helpers on their own, then runs user_text over a table of raw messages and
 * compares both the kind and the text of what comes back. The helpers come first because user_text
 * is built on them, so a failure there can explain failures in the table.
 */
#include "logs/clean/user_text.hpp"

#include <gtest/gtest.h>

#include "logs/clean/tags.hpp"

namespace velmora::logs::clean {
namespace {

TEST(CleanTags, InnerAndDropBlock) {
  EXPECT_EQ(inner("a<x> in </x>b", "x"), " in ");
  EXPECT_EQ(inner("a<x>open", "x"), "open");
  // Tag names match by case, and no match is nullopt rather than an empty view.
  EXPECT_FALSE(inner("a<X>b</X>", "x"));
  EXPECT_EQ(drop_block("a<x>1</x>b<x>2</x>c", "x"), "abc");
  EXPECT_EQ(drop_block("a<x>1</x>b<x>rest", "x"), "ab");
  // A closing tag with no opening one before it is ordinary text.
  EXPECT_EQ(drop_block("a</x>b", "x"), "a</x>b");
}

TEST(CleanUserText, Table) {
  using Kind = UserText::Kind;
  // The notices are spelled out here, so rewording the header's constants fails the test. In the
  // last row, the spaces on both sides of the dropped block stay, hence two between "a" and "b".
  const struct {
    std::string_view raw;
    Kind kind;
    std::string_view text;
  } cases[] = {
      {"  hello \n", Kind::Text, "hello"},
      {" \n\t", Kind::Empty, ""},
      {"<system-reminder>be nice</system-reminder>", Kind::Empty, ""},
      {"keep <system-reminder>unclosed reminder", Kind::Text, "keep"},
      {"<command-name>/review</command-name><command-args></command-args>", Kind::Text, "/review"},
      {"<command-message>m</command-message>\n<command-name> /model </command-name>\n<command-args> opus </command-args>",
       Kind::Text, "/model opus"},
      {"<bash-input> ls -la </bash-input><bash-stdout>x</bash-stdout><bash-stderr></bash-stderr>", Kind::Text,
       "! ls -la"},
      {"<turn_aborted>x</turn_aborted>", Kind::Event, "Turn interrupted by the user"},
      {"[Request interrupted by user]", Kind::Event, "Turn interrupted by the user"},
      {"[Request interrupted by user for tool use]", Kind::Event, "Interrupted by the user during a tool call"},
      {"This session is being continued from a previous conversation that ran out of context.", Kind::Event,
       "Context compacted: the session continued from a summary"},
      {"# AGENTS.md instructions for /w\n\n<INSTRUCTIONS>rules</INSTRUCTIONS>", Kind::Empty, ""},
      {"first\n  # AGENTS.md instructions\nlast", Kind::Text, "first\nlast"},
      {"<environment_context><cwd>/w</cwd></environment_context>\nreal question", Kind::Text, "real question"},
      {"<permissions instructions>p</permissions instructions>ok", Kind::Text, "ok"},
      {"a <task-notification><status>done</status></task-notification> b", Kind::Text, "a  b"},
  };
  for (const auto& c : cases) {
    const UserText cleaned = user_text(c.raw);
    // The raw message is printed on failure to tell which row broke.
    EXPECT_EQ(cleaned.kind, c.kind) << c.raw;
    EXPECT_EQ(cleaned.text, c.text) << c.raw;
  }
}

}  // namespace
}  // namespace velmora::logs::clean
