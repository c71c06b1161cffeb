/*
 * Extracts an answer with its token counts, or a failure the agent reported, from printed JSON.
 * read_codex folds a stream of event lines, while read_claude expects one object. Malformed JSON
 * turns into null, and absent members read as null or 0, so lookups can be chained without checks.
 * Output that holds neither an answer nor a failure gives an empty Reading.
 */
#include "jobs/answer.hpp"

#include <nlohmann/json.hpp>

#include "json/member.hpp"
#include "text/lines.hpp"
#include "text/utf8.hpp"

namespace velmora::jobs {
namespace {

using nlohmann::json;

const json& at(const json& value, const char* name) {
  // Static because a reference to it is returned. Other results point into `value`, so the caller
  // must keep that alive.
  static const json kNull;
  if (!value.is_object()) return kNull;
  auto it = value.find(name);
  return it == value.end() ? kNull : *it;
}

// Only whole numbers of at least 0 count; -3, 2.5 and null all give 0.
std::uint64_t count(const json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) return value.get<std::uint64_t>();
  return 0;
}

JobOutcome failure_of(std::string_view text) {
  return sounds_signed_out(text) ? JobOutcome::NotLoggedIn : JobOutcome::CliError;
}

json parse_or_null(std::string_view text) {
  auto parsed = json::parse(text, nullptr, false);
  return parsed.is_discarded() ? json() : parsed;
}

}  // namespace

Reading read_codex(std::string_view output, const std::optional<std::string>& last_message) {
  std::optional<std::string> turn_failure;
  std::optional<std::string> candidate;
  Answer counts;
  // Later events overwrite earlier ones, so the last agent message and the last usage remain.
  for (std::string_view line : split_lines(output)) {
    const json event = parse_or_null(line);
    const std::string type = text(event, "type");
    if (type == "turn.failed") {
      const json& message = at(at(event, "error"), "message");
      // A failed turn without message text must still be recorded, so a fixed word takes its
      // place.
      turn_failure = message.is_string() ? message.get<std::string>() : std::string("failed");
    } else if (type == "turn.completed") {
      const json& usage = at(event, "usage");
      counts.prompt_tokens = count(at(usage, "input_tokens"));
      counts.completion_tokens = count(at(usage, "output_tokens"));
    } else if (type == "item.completed") {
      const json& item = at(event, "item");
      if (text(item, "type") == "agent_message" && at(item, "text").is_string()) {
        candidate = at(item, "text").get<std::string>();
      }
    }
  }
  // A reported failure outranks any answer, including text in the last-message file.
  if (turn_failure) return {std::nullopt, failure_of(*turn_failure)};
  // Trimming only decides whether the file is blank; the answer keeps its original white space.
  if (last_message && !utf8::trim(*last_message).empty()) {
    counts.text = *last_message;
  } else if (candidate) {
    counts.text = std::move(*candidate);
  } else {
    // Token counts without any text do not make an answer.
    return {};
  }
  return {std::move(counts), std::nullopt};
}

Reading read_claude(std::string_view output) {
  const json result = parse_or_null(utf8::trim(output));
  if (result.is_discarded() || result.is_null()) return {};
  const json& subtype = at(result, "subtype");
  // A missing subtype is no failure, and is_error counts only when it is exactly true.
  if (at(result, "is_error") == json(true) || (subtype.is_string() && subtype != "success")) {
    return {std::nullopt, failure_of(text(result, "result"))};
  }
  const json& answer = at(result, "result");
  if (!answer.is_string()) return {};
  const json& usage = at(result, "usage");
  // Prompt tokens are the sum of three counters: 10 input, 5 cache creation and 100 cache read
  // give 115.
  return {Answer{answer.get<std::string>(),
                 count(at(usage, "input_tokens")) + count(at(usage, "cache_creation_input_tokens")) +
                     count(at(usage, "cache_read_input_tokens")),
                 count(at(usage, "output_tokens"))},
          std::nullopt};
}

}  // namespace velmora::jobs
