/*
 * Drives `confirm` through C streams, so that the answer and the exact prompt can be checked
 * without a terminal. `ask` sets up the streams for one answer; the read failure uses streams of
 * its own.
 */
#include "import/confirm.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmora::import {
namespace {

struct Asked {
  Result<bool> answer;
  std::string prompt;
};

Asked ask(std::string input) {
  // The stream reads from the string's own memory, so `input` must live until the stream is
  // closed.
  std::FILE* in = ::fmemopen(input.data(), input.size(), "r");
  if (input.empty()) in = ::fopen("/dev/null", "r");  // fmemopen refuses a size of 0
  char* prompt_text = nullptr;
  std::size_t prompt_size = 0;
  std::FILE* prompt = ::open_memstream(&prompt_text, &prompt_size);
  Asked asked{confirm(3, "your personal brain", in, prompt), ""};
  std::fclose(prompt);
  // The buffer pointer and size are final once the memory stream is closed, so the copy comes
  // after fclose.
  asked.prompt.assign(prompt_text, prompt_size);
  std::free(prompt_text);
  std::fclose(in);
  return asked;
}

TEST(Confirm, OnlyYAndYesInAnyCaseAgree) {
  // Only the first line counts, so "no\nyes\n" is a no, while " YES" agrees without a newline.
  const std::pair<const char*, bool> cases[] = {
      {"y\n", true},   {"Y\n", true},     {"  yes \n", true},       {" YES", true}, {"yes\r\n", true},
      {"n\n", false},  {"\n", false},     {"ye\n", false},          {"yes please\n", false},
      {"", false},     {"no\nyes\n", false},
  };
  for (const auto& [input, yes] : cases) {
    const Asked asked = ask(input);
    ASSERT_TRUE(asked.answer) << input;
    EXPECT_EQ(*asked.answer, yes) << '"' << input << '"';
    EXPECT_EQ(asked.prompt, "Upload 3 files to your personal brain? [y/N] ");
  }
}

TEST(Confirm, ReadErrorIsReported) {
  std::FILE* unreadable = ::fopen("/dev/null", "w");  // reading a write-only stream fails
  std::FILE* prompt = ::fopen("/dev/null", "w");
  const auto answer = confirm(1, "the shared brain", unreadable, prompt);
  std::fclose(unreadable);
  std::fclose(prompt);
  ASSERT_FALSE(answer);
  EXPECT_TRUE(answer.error().message().starts_with("could not read stdin: ")) << answer.error().message();
}

}  // namespace
}  // namespace velmora::import
