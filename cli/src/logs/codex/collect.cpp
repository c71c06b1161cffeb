/*
 * Turns a Codex session log, one JSON record per line, into a SessionRecord. The collector sends
 * each line by its type to a handler that updates session facts, status and token totals or
 * appends turns, and finish() hands the record over. Lines must arrive in log order, because state
 * carries across them: the current model labels later assistant turns, and a tool's output is
 * joined to its call through the position saved when the call was read.
 */
#include "logs/codex/collect.hpp"

#include <map>
#include <string>

#include <simdjson.h>

#include "logs/clean/clip.hpp"
#include "logs/clean/user_text.hpp"
#include "logs/codex/output.hpp"
#include "logs/jsonl/collector.hpp"
#include "logs/jsonl/fields.hpp"
#include "logs/jsonl/parse.hpp"
#include "logs/record/build.hpp"
#include "logs/record/serialise.hpp"
#include "logs/tools/describe.hpp"
#include "text/utf8.hpp"

namespace velmora::logs::codex {
namespace {

using jsonl::element;


class Collector final : public jsonl::RecordCollector {
 public:
  void line(std::string_view raw) override {
    const std::optional<element> parsed = parse_line(raw);
    // A line that does not parse, or lacks a type or payload, is skipped without ending the read.
    if (!parsed) return;
    const element line = *parsed;
    const std::optional<element> payload = jsonl::member(line, "payload");
    const std::optional<std::string_view> type = jsonl::string_member(line, "type");
    if (!payload || !type) return;
    const std::string_view at = jsonl::str_field(line, "timestamp");
    if (*type == "session_meta") {
      session_meta(*payload, at);
    } else if (*type == "turn_context") {
      note_time(record_, at);
      note_cwd(record_, jsonl::str_field(*payload, "cwd"));
      const std::string_view model = jsonl::str_field(*payload, "model");
      note_model(record_, model);
      // A turn_context without a model leaves the earlier one in force.
      if (!model.empty()) model_ = std::string(model);
    } else if (*type == "event_msg") {
      event(*payload, at);
    } else if (*type == "response_item") {
      // Turns from this index on were added by this item. With 4 turns before and 5 after, only
      // turn 4 is labelled, so a later model change does not relabel older turns.
      const std::size_t before = record_.turns.size();
      response_item(*payload, at);
      if (model_.empty()) return;
      for (std::size_t i = before; i < record_.turns.size(); ++i) {
        Turn& turn = record_.turns[i];
        if (turn.role == Role::Assistant && !turn.model) turn.model = model_;
      }
    }
  }

  void expect_bytes(std::uint64_t bytes) override { record_.turns.reserve(jsonl::turns_ahead(bytes)); }

  std::optional<SessionRecord> finish() override {
    // Without a session id there is no record to return. Otherwise the record is moved out, so
    // finish() is good for one call.
    if (record_.session_id.empty()) return std::nullopt;
    return std::move(record_);
  }

 private:
  void session_meta(element payload, std::string_view at) {
    note_time(record_, at);
    // The first non-empty id stays; a later session_meta cannot rename the session. The branch
    // below follows the same rule.
    if (record_.session_id.empty()) record_.session_id = std::string(jsonl::str_field(payload, "id"));
    note_cwd(record_, jsonl::str_field(payload, "cwd"));
    if (!record_.branch) {
      if (const auto git = jsonl::member(payload, "git")) {
        const std::string_view branch = jsonl::str_field(*git, "branch");
        if (!branch.empty()) record_.branch = std::string(branch);
      }
    }
  }

  // Each status event overwrites the one before, so the last of them in the log decides the status
  // left in the record.
  void event(element payload, std::string_view at) {
    const std::string_view type = jsonl::str_field(payload, "type");
    if (type == "task_started") {
      record_.status = "running";
    } else if (type == "task_complete") {
      record_.status = "completed";
    } else if (type == "turn_aborted") {
      note_time(record_, at);
      push_event(record_, at, clean::kTurnInterrupted);
      record_.status = "stopped";
    } else if (type == "token_count") {
      const std::optional<element> info = jsonl::member(payload, "info");
      const std::optional<element> usage = info ? jsonl::object_member(*info, "total_token_usage") : std::nullopt;
      // An event without usage leaves earlier totals and the noted time untouched.
      if (!usage) return;
      note_time(record_, at);
      // The event carries running totals: the last one stands for the session.
      record_.totals = Totals{
          .input_tokens = jsonl::count_member(*usage, "input_tokens").value_or(0),
          .output_tokens = jsonl::count_member(*usage, "output_tokens").value_or(0),
          .cache_read_tokens = jsonl::count_member(*usage, "cached_input_tokens").value_or(0),
          .cache_creation_tokens = 0,
          .reasoning_tokens = jsonl::count_member(*usage, "reasoning_output_tokens").value_or(0),
          .cost_usd = std::nullopt,
      };
    }
  }

  void response_item(element payload, std::string_view at) {
    const std::string_view type = jsonl::str_field(payload, "type");
    if (type == "message") {
      message(payload, at);
    } else if (type == "reasoning") {
      reasoning(payload, at);
    } else if (type == "function_call" || type == "custom_tool_call" || type == "local_shell_call") {
      tool_call(payload, type, at);
    } else if (type == "function_call_output" || type == "custom_tool_call_output" || type == "local_shell_call_output") {
      tool_output(payload, at);
    }
  }

  void message(element payload, std::string_view at) {
    const std::string_view role = jsonl::str_field(payload, "role");
    if (role != "user" && role != "assistant") return;
    std::string text;
    if (const auto content = jsonl::array_member(payload, "content")) {
      bool first = true;
      for (element item : *content) {
        const std::string_view item_type = jsonl::str_field(item, "type");
        // Other content types and empty parts are skipped before the separator is added, so "a",
        // "", "b" gives "a\nb" with no blank line.
        if (item_type != "input_text" && item_type != "output_text") continue;
        const std::string_view item_text = jsonl::str_field(item, "text");
        if (item_text.empty()) continue;
        if (!first) text.push_back('\n');
        first = false;
        text.append(item_text);
      }
    }
    if (role == "assistant") {
      if (is_blank(text)) return;
      note_time(record_, at);
      record_.turns.push_back(Turn::make(Role::Assistant, at, std::move(text)));
      return;
    }
    // Only user messages are cleaned. One that held nothing but injected text comes back Empty and
    // adds neither a turn nor a time.
    clean::UserText cleaned = clean::user_text(text);
    switch (cleaned.kind) {
      case clean::UserText::Kind::Text:
        note_time(record_, at);
        record_.turns.push_back(Turn::make(Role::User, at, std::move(cleaned.text)));
        break;
      case clean::UserText::Kind::Event:
        note_time(record_, at);
        push_event(record_, at, cleaned.text);
        break;
      case clean::UserText::Kind::Empty: break;
    }
  }

  void reasoning(element payload, std::string_view at) {
    const auto summary = jsonl::array_member(payload, "summary");
    if (!summary) return;
    std::string text;
    for (element item : *summary) {
      const std::string_view part = utf8::trim(jsonl::str_field(item, "text"));
      if (part.empty()) continue;
      // Blank parts never reach this test, so non-empty text means an earlier part needs
      // separating from this one.
      if (!text.empty()) text.append("\n\n");
      text.append(part);
    }
    if (text.empty()) return;
    note_time(record_, at);
    record_.turns.push_back(Turn::make(Role::Reasoning, at, std::move(text)));
  }

  void tool_call(element payload, std::string_view type, std::string_view at) {
    const bool local_shell = type == "local_shell_call";
    // This call type takes a fixed name instead of reading one from the payload.
    const std::string_view name = local_shell ? std::string_view("local_shell") : jsonl::str_field(payload, "name");
    if (name.empty()) return;
    note_time(record_, at);

    std::optional<element> input;
    if (local_shell) {
      input = jsonl::member(payload, "action");
    } else if (type == "custom_tool_call") {
      input = jsonl::member(payload, "input");
    } else {
      input = arguments(jsonl::str_field(payload, "arguments"));
    }
    ToolCall call = tools::describe(name, input);
    const std::string_view id = jsonl::str_field(payload, "call_id");
    if (!id.empty()) call.id = std::string(id);

    if (name == "spawn_agent" && call.id && input) {
      if (const auto task_name = jsonl::string_member(*input, "task_name")) {
        // Task names are keyed as absolute paths: "build" becomes "/root/build", while
        // "/root/build" stays as it is. try_emplace keeps the first call recorded under a key.
        std::string key = task_name->starts_with('/') ? std::string(*task_name) : "/root/" + std::string(*task_name);
        record_.agent_calls.try_emplace(std::move(key), *call.id);
      }
    }

    // A run of calls shares one assistant turn without text, up to the per-turn limit.
    if (record_.turns.empty() || record_.turns.back().role != Role::Assistant || !record_.turns.back().text.empty() ||
        record_.turns.back().tool_calls.size() >= jsonl::kMaxCallsPerTurn) {
      record_.turns.push_back(Turn::make(Role::Assistant, at, {}));
    }
    Turn& turn = record_.turns.back();
    // Saved before the push, so the size is the index the call is about to get: the first call of
    // the third turn is {2, 0}. Indices stay valid when the turns grow and move, which a pointer
    // would not.
    if (call.id) calls_[*call.id] = {record_.turns.size() - 1, turn.tool_calls.size()};
    turn.tool_calls.push_back(std::move(call));
  }

  // The `arguments` text parsed as JSON; text that is not JSON stands as a JSON string.
  std::optional<element> arguments(std::string_view text) {
    if (const std::optional<element> parsed = jsonl::parse_value(arguments_parser_, text, false)) return parsed;
    element parsed;
    std::string quoted;
    append_json_string(quoted, text);
    // The parsed document holds its own copy of the string, so the element outlives `quoted`, but
    // not the parser's next parse.
    if (arguments_parser_.parse(quoted).get(parsed) == simdjson::SUCCESS) return parsed;
    return std::nullopt;
  }

  void tool_output(element payload, std::string_view at) {
    const auto found = calls_.find(jsonl::str_field(payload, "call_id"));
    // An output whose call was not seen earlier is dropped.
    if (found == calls_.end()) return;
    note_time(record_, at);
    CallResult result = call_result(jsonl::member(payload, "output"), output_parser_);
    // A task name reported by the result replaces any entry guessed from the call's arguments.
    if (result.task_name) record_.agent_calls[*result.task_name] = found->first;
    ToolCall& call = record_.turns[found->second.turn].tool_calls[found->second.call];
    // Empty text leaves the call's output as it was, while exit code and status are overwritten
    // even when the result has none.
    if (!result.text.empty()) call.output = clean::clip(result.text, jsonl::kOutputClip);
    call.exit_code = result.exit_code;
    call.status = result.status ? std::optional<std::string>(*result.status) : std::nullopt;
  }

  SessionRecord record_ = SessionRecord::make(kCodexAgent);
  std::string model_;
  // Call id to position. The transparent comparator lets a string_view be looked up without
  // building a string.
  std::map<std::string, jsonl::CallPosition, std::less<>> calls_;
  // A simdjson parse invalidates the parser's previous document. The call id is read from the line
  // after its arguments are parsed, so the arguments need a parser apart from the line's.
  simdjson::dom::parser arguments_parser_;
  simdjson::dom::parser output_parser_;
};

}  // namespace

// A fresh collector per session keeps the model and call positions of one log out of the next.
std::optional<SessionRecord> collect(std::string_view text) {
  Collector collector;
  return jsonl::collect_text(text, collector);
}

std::expected<SessionRecord, jsonl::ReadFailure> read(const std::filesystem::path& path) {
  Collector collector;
  return jsonl::collect_file(path, collector);
}

}  // namespace velmora::logs::codex
