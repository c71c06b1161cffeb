/*
 * Covers both layers of reading a question set: single lines with their exact messages, and whole
 * files with their line endings, numbering and read failures.
 */
#include "eval/question.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.hpp"

namespace velmora::eval {
namespace {

TEST(ParseQuestion, ReadsTrimmedTextAndSlugsAndKeepsTheNoteAsWritten) {
  // The unknown member "k" is ignored, and the repeated slug "x" stays twice.
  auto q = parse_question(R"({"q":"  how to deploy ","expect":[" deploy-guide ","x","x"],"note":" typo ","k":1})", 4);
  ASSERT_TRUE(q) << q.error();
  EXPECT_EQ(q->q, "how to deploy");
  EXPECT_EQ(q->expect, (std::vector<std::string>{"deploy-guide", "x", "x"}));
  EXPECT_EQ(q->note, " typo ");
  EXPECT_EQ(q->line, 4u);
  EXPECT_EQ(parse_question(R"({"q":"a","expect":["b"],"note":null})", 1)->note, std::nullopt);
  EXPECT_EQ(parse_question(R"({"q":"a","expect":["b"],"note":""})", 1)->note, "");
}

TEST(ParseQuestion, EachBadLineGetsItsMessage) {
  const std::string expect = "\"expect\" must be a non-empty list of page slugs";
  const std::string q = "\"q\" must be a non-empty string";
  const std::pair<const char*, std::string> cases[] = {
      {R"(["q"])", "expected a JSON object"},
      {R"("text")", "expected a JSON object"},
      {R"({"expect":["a"]})", q},
      {R"({"q":3,"expect":["a"]})", q},
      {R"({"q":" \u3000 ","expect":["a"]})", q},
      {R"({"q":"a"})", expect},
      {R"({"q":"a","expect":"slug"})", expect},
      {R"({"q":"a","expect":[]})", expect},
      {R"({"q":"a","expect":["b",2]})", expect},
      {R"({"q":"a","expect":["b"," "]})", expect},
      {R"({"q":"a","expect":["b"],"note":3})", "\"note\" must be a string"},
  };
  for (const auto& [line, message] : cases) {
    auto parsed = parse_question(line, 1);
    ASSERT_FALSE(parsed) << line;
    EXPECT_EQ(parsed.error(), message) << line;
  }
  auto broken = parse_question("{nope", 1);
  ASSERT_FALSE(broken);
  // Only the prefix is compared, since the text in brackets is the JSON library's own.
  EXPECT_TRUE(broken.error().starts_with("not valid JSON (")) << broken.error();
}

struct QuestionFile : ::testing::Test {
  testing::TempDir dir;
  // Each call overwrites the same file, so a test must read one set before it writes the next. The
  // temporary stream closes at the end of its statement, which puts the bytes on disk before the
  // path is returned.
  std::string write(const std::string& bytes) {
    const std::string path = dir.path + "/set.jsonl";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(QuestionFile, ByteOrderMarkCarriageReturnsAndBlankLinesReadNormally) {
  const std::string path =
      write("\xEF\xBB\xBF{\"q\":\"a\",\"expect\":[\"x\"]}\r\n\r\n  \r\n{\"q\":\"b\",\"expect\":[\"y\"]}\r\n");
  auto questions = read_questions(path);
  ASSERT_TRUE(questions) << questions.error().message();
  ASSERT_EQ(questions->size(), 2u);
  EXPECT_EQ((*questions)[0].line, 1u);
  EXPECT_EQ((*questions)[1].q, "b");
  EXPECT_EQ((*questions)[1].line, 4u);
}

TEST_F(QuestionFile, TheFirstBadLineNamesFileAndLine) {
  const std::string path = write("{\"q\":\"a\",\"expect\":[\"x\"]}\n\n[1]\n{\"q\":3}\n");
  EXPECT_EQ(read_questions(path).error().message(), path + ":3: expected a JSON object");
}

TEST_F(QuestionFile, EmptyUnreadableAndNonUtf8FilesFail) {
  const std::string blank = write("\n  \n\r\n");
  EXPECT_EQ(read_questions(blank).error().message(), blank + " holds no questions");
  const std::string missing = dir.path + "/missing.jsonl";
  EXPECT_EQ(read_questions(missing).error().message(), "could not read " + missing + ": No such file or directory");
  // In UTF-8 the byte E9 must be followed by two continuation bytes; here a quote follows, so the
  // file is rejected before any JSON is parsed.
  const std::string latin1 = write("{\"q\":\"caf\xE9\",\"expect\":[\"x\"]}\n");
  EXPECT_TRUE(read_questions(latin1).error().message().starts_with("could not read " + latin1 + ": "));
  // A directory can't be read as a file either; only the start of the message is fixed here.
  EXPECT_TRUE(read_questions(dir.path).error().message().starts_with("could not read " + dir.path + ": "));
}

}  // namespace
}  // namespace velmora::eval
