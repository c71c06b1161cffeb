/*
 * Turns the output of one tool call into its text, exit code, status and spawned agent path.
 * call_result first picks the text, then unwraps it as JSON or as a shell transcript, and sets the
 * status last, once the exit code is settled. The output element must not belong to the parser
 * passed in, because it is read again after that parser has parsed the text.
 */
#include "logs/codex/output.hpp"

#include <charconv>

#include "logs/jsonl/fields.hpp"
#include "logs/jsonl/lines.hpp"
#include "logs/jsonl/parse.hpp"
#include "text/utf8.hpp"

namespace velmora::logs::codex {
namespace {

using jsonl::element;

// std::from_chars accepts a minus sign but no plus, so one plus is stripped first: "+7" gives 7,
// while "++7", "7x", an empty text and a value beyond 64 bits give nothing.
std::optional<std::int64_t> parse_int(std::string_view text) {
  std::int64_t value = 0;
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.starts_with('+')) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "Command: …" / "Chunk ID: …" texts of shell tools: the last "Process exited with code N"
// line decides the exit code, and the output proper follows "\nOutput:\n".
void read_shell_transcript(CallResult& result) {
  constexpr std::string_view kExited = "Process exited with code ";
  const std::string_view text = result.text;
  for (const std::string_view line : jsonl::text_lines(text)) {
    // Assigned even when the number cannot be read, so a later bad line clears an earlier code.
    if (line.size() >= 25 && line.starts_with(kExited)) result.exit_code = parse_int(utf8::trim(line.substr(kExited.size())));
  }
  constexpr std::string_view kOutput = "\nOutput:\n";
  if (const std::size_t at = text.find(kOutput); at != std::string_view::npos) {
    // The view points into result.text, so the tail is copied before the old string is replaced.
    result.text = std::string(text.substr(at + kOutput.size()));
  }
}

}  // namespace

CallResult call_result(std::optional<element> output, simdjson::dom::parser& parser) {
  CallResult result;
  std::optional<bool> success;
  std::string_view text;
  if (output && output->get(text) == simdjson::SUCCESS) {
    result.text = std::string(text);
  } else if (output && output->is_object()) {
    std::optional<element> body = jsonl::member(*output, "content");
    if (!body) body = jsonl::member(*output, "output");
    if (body && body->get(text) == simdjson::SUCCESS) result.text = std::string(text);
    success = jsonl::bool_member(*output, "success");
  }

  // One parse serves both the spawned agent's name and the JSON form of shell results.
  std::optional<element> as_json;
  if (utf8::trim_start(result.text).starts_with('{')) as_json = jsonl::parse_value(parser, result.text, false);
  const bool is_json = as_json.has_value();
  const element parsed = as_json.value_or(element());
  const bool output_is_text = output && output->is_string();
  // Only a text output can name a spawned agent; JSON found inside an object's content is not
  // asked for one.
  if (is_json && output_is_text) {
    if (const auto task_name = jsonl::string_member(parsed, "task_name")) result.task_name = std::string(*task_name);
  }
  if (is_json && jsonl::string_member(parsed, "output")) {
    std::string inner(*jsonl::string_member(parsed, "output"));
    if (const auto metadata = jsonl::object_member(parsed, "metadata")) result.exit_code = jsonl::int_member(*metadata, "exit_code");
    result.text = std::move(inner);
  } else if (result.text.starts_with("Command: ") || result.text.starts_with("Chunk ID: ")) {
    read_shell_transcript(result);
  }

  // The exit code outranks the flag: code 3 with success true is an error.
  if (result.exit_code) {
    result.status = *result.exit_code == 0 ? "ok" : "error";
  } else if (success) {
    result.status = *success ? "ok" : "error";
  }
  return result;
}

}  // namespace velmora::logs::codex
