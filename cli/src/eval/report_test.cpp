/*
 * Pins the scoring rules and the exact look of the report, using hand-made answers without any
 * search.
 */
#include "eval/report.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace velmora::eval {
namespace {

// Takes the line before the note, unlike the struct, so that most tests can leave the note out.
Question question(std::string q, std::vector<std::string> expect, std::size_t line,
                  std::optional<std::string> note = std::nullopt) {
  return Question{std::move(q), std::move(expect), std::move(note), line};
}

TEST(Evaluate, TheFirstExpectedSlugGivesTheRank) {
  // The first match is the third slug; the later a and b must not change the rank.
  const Scored s = evaluate(question("q", {"a", "b"}, 1), {"x", "y", "a", "a", "b"});
  EXPECT_EQ(s.rank, 3u);
  Report report{std::nullopt, 5, {s}};
  EXPECT_EQ(report.hits_at_1(), 0u);
  EXPECT_EQ(report.hits_at_k(), 1u);
  EXPECT_DOUBLE_EQ(report.mean_reciprocal_rank(), 1.0 / 3.0);
  EXPECT_EQ(evaluate(question("q", {"a"}, 1), {"b"}).rank, std::nullopt);
}

TEST(EvalReport, MissWithSixResultsShowsTheFirstThree) {
  Report report{std::nullopt, 10, {evaluate(question("q", {"z"}, 2), {"a", "b", "c", "d", "e", "f"})}};
  // Six results came back, but label and list both stop at three, and an answered miss is no zero
  // result.
  EXPECT_NE(report.text().find("    top 3:    a, b, c\n"), std::string::npos) << report.text();
  EXPECT_EQ(miss_json(report.scored[0])["top"], nlohmann::json({"a", "b", "c"}));
  EXPECT_NE(report.text().find("\nZero results: none\n"), std::string::npos);
}

TEST(EvalReport, AllHitsHaveNoMisses) {
  Report report{std::nullopt, 1, {evaluate(question("q", {"a"}, 1), {"a"})}};
  // With k at 1 both rate lines carry the same label.
  EXPECT_EQ(report.text(),
            "Search eval: 1 questions, top 1\n"
            "hit@1   1/1 (100.0%)\n"
            "hit@1   1/1 (100.0%)\n"
            "MRR     1.000\n"
            "\nMisses: none\n"
            "\nZero results: none\n");
}

}  // namespace
}  // namespace velmora::eval
