#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "eval/question.hpp"

namespace velmora::eval {

// How one question fared: the first hit's 1-based rank among the top slugs, if any.
struct Scored {
  Question question;
  std::vector<std::string> top;
  std::optional<std::uint32_t> rank;
};

// Scores one answer's top slugs against the question's expected ones.
Scored evaluate(Question question, std::vector<std::string> top);

struct Report {
  std::optional<std::string> workspace;
  std::uint32_t k = 0;
  std::vector<Scored> scored;

  std::size_t hits_at_1() const;
  std::size_t hits_at_k() const;
  double mean_reciprocal_rank() const;
  std::vector<const Scored*> misses() const;
  std::vector<const Scored*> zero_results() const;

  nlohmann::json to_json() const;
  // The human report.
  std::string text() const;
  // Prints `text` on standard output.
  void render() const;
};

// {"hits", "rate"}.
nlohmann::json rate_json(std::size_t hits, std::size_t questions);

// One miss: expect, line, note, q and at most the first three top slugs.
nlohmann::json miss_json(const Scored& scored);

}  // namespace velmora::eval
