/*
 * Scores search answers against the expected slugs and reports the totals as JSON or text. Each
 * question is first reduced to the rank of its first hit, and all figures and lists are worked out
 * from those ranks whenever they are asked for; nothing is cached. Both forms use the same
 * counting methods, so their totals agree, but JSON gives rates as fractions and text gives
 * percentages.
 */
#include "eval/report.hpp"

#include <fmt/format.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "text/emit.hpp"

namespace velmora::eval {
namespace {

constexpr std::size_t kShownTop = 3;

std::string join(const std::vector<std::string>& items, std::size_t count) {
  std::string joined;
  // Stops at the shorter of count and the list, so a count beyond the end is harmless.
  for (std::size_t i = 0; i < count && i < items.size(); ++i) {
    if (i > 0) joined += ", ";
    joined += items[i];
  }
  return joined;
}

std::string rate_line(const std::string& label, std::size_t hits, std::size_t questions) {
  // An empty set gives 0.0 instead of dividing by zero; 2 hits of 3 print as 2/3 (66.7%).
  const double percent = questions == 0 ? 0.0 : static_cast<double>(hits) * 100.0 / static_cast<double>(questions);
  return fmt::format("{:<8}{}/{} ({:.1f}%)\n", label, hits, questions, percent);
}

std::string miss_block(const Scored& s) {
  const Question& q = s.question;
  std::string out = fmt::format("  line {}{}: {}\n", q.line, q.note ? fmt::format(" ({})", *q.note) : "", q.q);
  out += fmt::format("    {:<10}{}\n", "expected:", join(q.expect, q.expect.size()));
  if (s.top.empty()) {
    out += fmt::format("    {:<10}no results\n", "top:");
  } else {
    const std::size_t shown = std::min(kShownTop, s.top.size());
    // The label names the number really shown: two results give "top 2:", not "top 3:".
    out += fmt::format("    {:<10}{}\n", fmt::format("top {}:", shown), join(s.top, shown));
  }
  return out;
}

}  // namespace

Scored evaluate(Question question, std::vector<std::string> top) {
  Scored scored{std::move(question), std::move(top), std::nullopt};
  // Refers to the moved-in question, because the parameter it came from has been emptied.
  const auto& expect = scored.question.expect;
  for (std::size_t i = 0; i < scored.top.size(); ++i) {
    if (std::find(expect.begin(), expect.end(), scored.top[i]) != expect.end()) {
      // Ranks count from 1, and the loop ends at the first match: with b and c expected, the
      // answer a, c, b gives rank 2.
      scored.rank = static_cast<std::uint32_t>(i + 1);
      break;
    }
  }
  return scored;
}

std::size_t Report::hits_at_1() const {
  return static_cast<std::size_t>(
      std::count_if(scored.begin(), scored.end(), [](const Scored& s) { return s.rank == 1u; }));
}

// Doesn't look at k: any rank is a hit, so callers must cut each top list to k slugs before
// scoring it.
std::size_t Report::hits_at_k() const {
  return static_cast<std::size_t>(
      std::count_if(scored.begin(), scored.end(), [](const Scored& s) { return s.rank.has_value(); }));
}

// A miss adds 0 but still counts in the divisor: ranks 1 and 4 and one miss give (1 + 0.25 + 0) /
// 3, about 0.417.
double Report::mean_reciprocal_rank() const {
  if (scored.empty()) return 0.0;
  double sum = 0.0;
  for (const Scored& s : scored) sum += s.rank ? 1.0 / *s.rank : 0.0;
  return sum / static_cast<double>(scored.size());
}

// The pointers lead into scored and hold only while the report lives and that vector is unchanged.
std::vector<const Scored*> Report::misses() const {
  std::vector<const Scored*> out;
  for (const Scored& s : scored) {
    if (!s.rank) out.push_back(&s);
  }
  return out;
}

// With ranks from evaluate, these are also misses, so such a question appears in both lists of a
// report.
std::vector<const Scored*> Report::zero_results() const {
  std::vector<const Scored*> out;
  for (const Scored& s : scored) {
    if (s.top.empty()) out.push_back(&s);
  }
  return out;
}

nlohmann::json rate_json(std::size_t hits, std::size_t questions) {
  const double rate = questions == 0 ? 0.0 : static_cast<double>(hits) / static_cast<double>(questions);
  return {{"hits", hits}, {"rate", rate}};
}

nlohmann::json miss_json(const Scored& s) {
  const auto shown = std::min(kShownTop, s.top.size());
  return {{"expect", s.question.expect},
          {"line", s.question.line},
          {"note", s.question.note ? nlohmann::json(*s.question.note) : nlohmann::json(nullptr)},
          {"q", s.question.q},
          {"top", std::vector<std::string>(s.top.begin(), s.top.begin() + static_cast<std::ptrdiff_t>(shown))}};
}

nlohmann::json Report::to_json() const {
  const auto list = [](const std::vector<const Scored*>& items) {
    // Starts as an explicit array so that an empty list is written as [] and not as null.
    nlohmann::json array = nlohmann::json::array();
    for (const Scored* s : items) array.push_back(miss_json(*s));
    return array;
  };
  return {{"hit_at_1", rate_json(hits_at_1(), scored.size())},
          {"hit_at_k", rate_json(hits_at_k(), scored.size())},
          {"k", k},
          {"misses", list(misses())},
          {"mrr", mean_reciprocal_rank()},
          {"questions", scored.size()},
          {"workspace", workspace ? nlohmann::json(*workspace) : nlohmann::json(nullptr)},
          {"zero_results", list(zero_results())}};
}

std::string Report::text() const {
  // The header and rate lines are written even for an empty set, with all rates at zero.
  const std::size_t questions = scored.size();
  std::string out = fmt::format("Search eval: {} questions, top {}{}\n", questions, k,
                                workspace ? fmt::format(", workspace {}", *workspace) : "");
  out += rate_line("hit@1", hits_at_1(), questions);
  out += rate_line(fmt::format("hit@{}", k), hits_at_k(), questions);
  out += fmt::format("{:<8}{:.3f}\n", "MRR", mean_reciprocal_rank());

  const auto missed = misses();
  if (missed.empty()) {
    out += "\nMisses: none\n";
  } else {
    out += fmt::format("\nMisses ({}):\n", missed.size());
    for (const Scored* s : missed) out += miss_block(*s);
  }
  const auto empty = zero_results();
  if (empty.empty()) {
    out += "\nZero results: none\n";
  } else {
    out += fmt::format("\nZero results ({}):\n", empty.size());
    for (const Scored* s : empty) out += fmt::format("  line {}: {}\n", s->question.line, s->question.q);
  }
  return out;
}

void Report::render() const { emit(stdout, text()); }

}  // namespace velmora::eval
