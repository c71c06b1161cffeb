/*
 * Checks where a note's text comes from, with a temporary file as piped input and a
 * pseudo-terminal as interactive input.
 */
#include "knowledge/note_text.hpp"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstring>

namespace velmora::knowledge {
namespace {

// A FILE that reads `text` and then ends.
struct Input {
  std::FILE* file;
  explicit Input(const std::string& text) : file(std::tmpfile()) {
    std::fwrite(text.data(), 1, text.size(), file);
    // Writing leaves the position at the end of the file; without the rewind the first read would
    // find nothing.
    std::rewind(file);
  }
  ~Input() { std::fclose(file); }
};

TEST(NoteText, WordsOrStandardInput) {
  const struct {
    // A dash means standard input only as the sole word, so `- more` stays ordinary text and its
    // input is ignored.
    std::vector<std::string> words;
    std::string input;
    std::string expect;  // the text, or "error: <message>"
  } cases[] = {
      {{"buy", "milk"}, "ignored", "buy milk"},
      {{"-", "more"}, "ignored", "- more"},
      {{"-"}, "  from stdin\n", "from stdin"},
      {{}, "\n piped note \n\n", "piped note"},
      {{}, " \n\t \n", "error: the note is empty"},
      {{"\xE2\x80\x83"}, "", "error: the note is empty"},  // an em space is white space too
      {{}, "bad \xFF", "error: could not read stdin: stream did not contain valid UTF-8"},
  };
  for (const auto& c : cases) {
    Input in(c.input);
    auto text = note_text(c.words, in.file);
    EXPECT_EQ(text ? *text : "error: " + text.error().message(), c.expect) << c.input;
  }
}

TEST(NoteText, NoWordsAtATerminalIsRefused) {
  // `isatty` is true for the follower end, and what the test writes to the leader end arrives
  // there as if typed.
  int leader = -1, follower = -1;
  ASSERT_EQ(::openpty(&leader, &follower, nullptr, nullptr, nullptr), 0);
  std::FILE* terminal = ::fdopen(follower, "r");
  auto text = note_text({}, terminal);
  EXPECT_EQ(text.error(), CliError::other("a note needs text: pass it as arguments or pipe it on stdin"));
  // "-" reads the terminal anyway, until end of input.
  ASSERT_EQ(::write(leader, "typed\n\x04", 7), 7);
  // The terminal turns 0x04 (Ctrl-D) at the start of a line into end of file, so the read ends
  // with "typed\n" and the trim drops the newline.
  auto typed = note_text({"-"}, terminal);
  EXPECT_EQ(typed.value_or("?"), "typed");
  // This closes the follower descriptor as well, since `fdopen` took it over.
  std::fclose(terminal);
  ::close(leader);
}

}  // namespace
}  // namespace velmora::knowledge
