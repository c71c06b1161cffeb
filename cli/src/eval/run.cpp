/*
 * Runs a question set against the search service and prints one report. Questions are asked one
 * after another; each answer is cut to k slugs, scored and added to the report. Any failure ends
 * the run with an error, so no partial report is printed.
 */
#include "eval/run.hpp"

#include <fmt/format.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "auth/client.hpp"
#include "auth/token.hpp"
#include "eval/report.hpp"
#include "eval/slug.hpp"
#include "json/member.hpp"

namespace velmora::eval {
namespace {

// The slugs of the first k results; nothing when the answer has no results list.
std::optional<std::vector<std::string>> top_slugs(const nlohmann::json& reply, std::uint32_t k) {
  if (!reply.is_object()) return std::nullopt;
  const auto results = reply.find("results");
  if (results == reply.end() || !results->is_array()) return std::nullopt;
  std::vector<std::string> top;
  for (const auto& result : *results) {
    // Holds the list to k even if the answer is longer; the hit@k figure relies on this.
    if (top.size() == k) break;
    top.push_back(slug_of(text(result, "url")));
  }
  return top;
}

std::optional<std::string> answering_workspace(const nlohmann::json& reply) {
  if (!reply.is_object()) return std::nullopt;
  const auto workspace = reply.find("workspace");
  if (workspace == reply.end() || !workspace->is_string()) return std::nullopt;
  return workspace->get<std::string>();
}

}  // namespace

Result<> run(const Search& args, std::string_view api_url, const Out& out) {
  if (args.k == 0 || args.k > kMaxK) return err(fmt::format("--k must be between 1 and {}, got {}", kMaxK, args.k));
  // The whole file is checked before a client is made, so a bad line costs no request.
  auto questions = read_questions(args.file);
  if (!questions) return std::unexpected(questions.error());
  auto client = workspace_client(api_url, args.workspace);
  if (!client) return std::unexpected(client.error());

  Report report{.workspace = std::nullopt, .k = args.k, .scored = {}};
  for (std::size_t i = 0; i < questions->size(); ++i) {
    Question& question = (*questions)[i];
    // Waits between requests only, not before the first: 10 questions at 200 ms add 1.8 s.
    if (args.delay_ms > 0 && i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(args.delay_ms));
    auto reply = client->search(question.q, std::nullopt, args.k, false);
    if (!reply) return err(fmt::format("line {}: {}", question.line, reply.error().message()));

    const auto answered = answering_workspace(*reply);
    // Scores from another workspace would mislead, so each answer is checked. An answer that names
    // no workspace is accepted.
    if (args.workspace && answered && *answered != *args.workspace) {
      return err(fmt::format("the token for workspace {} answers for workspace {} — check {}", *args.workspace,
                             *answered, auth::workspace_env_var(*args.workspace)));
    }
    // Without a requested workspace, the first answer that names one sets it for the report.
    if (!report.workspace) report.workspace = args.workspace ? args.workspace : answered;

    auto top = top_slugs(*reply, args.k);
    if (!top) return err("the search answer had no results list");
    // The question is moved out here, so nothing after this may read it.
    report.scored.push_back(evaluate(std::move(question), std::move(*top)));
  }
  out.json_or(report.to_json(), [&] { report.render(); });
  return {};
}

Result<> run(const Command& command, std::string_view api_url, const Out& out) {
  return std::visit([&](const Search& search) { return run(search, api_url, out); }, command);
}

}  // namespace velmora::eval
