/*
 * Folds a Claude Code transcript into one SessionRecord, line by line. Each parsed line is scanned
 * for task notifications; user and assistant lines then update the session fields and have their
 * content blocks turned into turns. Assistant blocks create tool calls and remember their
 * positions, and later user lines carry the results that are looked up there, so lines must arrive
 * in transcript order. Text and file input share the same Collector and differ just in the jsonl
 * driver that feeds it.
 */
#include "logs/claude/collect.hpp"

#include <set>
#include <utility>
#include <vector>

#include <simdjson.h>

#include "logs/clean/clip.hpp"
#include "logs/clean/user_text.hpp"
#include "logs/jsonl/collector.hpp"
#include "logs/jsonl/fields.hpp"
#include "logs/record/build.hpp"
#include "logs/tools/claude_result.hpp"
#include "logs/tools/describe.hpp"
#include "text/utf8.hpp"

namespace velmora::logs::claude {
namespace {

using jsonl::element;

// Kept off turns by take_model, while note_model still receives it for the record as a whole.
constexpr std::string_view kSyntheticModel = "<synthetic>";

// State for a single transcript. Positions are kept as indices rather than pointers because
// record_.turns may reallocate as it grows.
class Collector final : public jsonl::RecordCollector {
 public:
  void line(std::string_view raw) override {
    const std::optional<element> parsed = parse_line(raw);
    if (!parsed) return;
    const element line = *parsed;
    // Runs before the type filter, so a notification on another kind of line, such as
    // "queue-operation", still counts. The search is on the raw text, whichever member holds the
    // marker.
    if (raw.find("<task-notification>") != std::string_view::npos) note_notifications(record_, raw);

    const std::string_view type = jsonl::str_field(line, "type");
    const bool is_user = type == "user";
    if (!is_user && type != "assistant") return;
    // The first non-empty id wins. It is taken before the message check, so a line without a
    // message can still name the session.
    if (record_.session_id.empty()) record_.session_id = std::string(jsonl::str_field(line, "sessionId"));
    note_cwd(record_, jsonl::str_field(line, "cwd"));
    if (!record_.branch) {
      const std::string_view branch = jsonl::str_field(line, "gitBranch");
      if (!branch.empty()) record_.branch = std::string(branch);
    }
    const std::string_view at = jsonl::str_field(line, "timestamp");
    // Noted before user() drops meta lines, so a hidden line can still set the start or end time.
    note_time(record_, at);
    const std::optional<element> message = jsonl::object_member(line, "message");
    if (!message) return;
    note_model(record_, jsonl::str_field(*message, "model"));
    if (is_user) {
      user(line, *message, at);
    } else {
      assistant(line, *message, at);
    }
  }

  // Affects capacity alone; a poor estimate changes allocations, not the record.
  void expect_bytes(std::uint64_t bytes) override { record_.turns.reserve(jsonl::turns_ahead(bytes)); }

  std::optional<SessionRecord> finish() override {
    if (record_.session_id.empty()) return std::nullopt;
    // Moves the record out, so call this once, after the last line.
    return std::move(record_);
  }

 private:
  void user(element line, element message, std::string_view at) {
    // Returns before the blocks are read, so tool results on a meta line are not applied either.
    if (jsonl::is_true(line, "isMeta")) return;
    if (jsonl::is_true(line, "isCompactSummary")) {
      push_event(record_, at, clean::kCompacted);
      return;
    }
    std::vector<std::string_view> pieces;
    if (const auto text = jsonl::string_member(message, "content")) {
      pieces.push_back(*text);
    } else if (const auto blocks = jsonl::array_member(message, "content")) {
      for (element block : *blocks) {
        const std::string_view type = jsonl::str_field(block, "type");
        if (type == "image") {
          pieces.push_back("[image]");
        } else if (type == "text") {
          const std::string_view block_text = jsonl::str_field(block, "text");
          if (!block_text.empty()) pieces.push_back(block_text);
        } else if (type == "tool_result") {
          // Applied at once to the earlier call and adds no piece, so a line holding nothing but
          // results makes no turn.
          tool_result(line, block);
        }
      }
    }
    // An image counts just alongside text: an image followed by "look" becomes "[image]\nlook",
    // while an image alone adds no turn.
    bool only_images = true;
    for (const std::string_view piece : pieces) only_images = only_images && piece == "[image]";
    if (only_images) return;  // also when there are no pieces

    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) joined.push_back('\n');
      joined.append(pieces[i]);
    }
    clean::UserText cleaned = clean::user_text(joined);
    switch (cleaned.kind) {
      case clean::UserText::Kind::Text: record_.turns.push_back(Turn::make(Role::User, at, std::move(cleaned.text))); break;
      case clean::UserText::Kind::Event: push_event(record_, at, cleaned.text); break;
      case clean::UserText::Kind::Empty: break;
    }
  }

  // Completes a call made by an earlier assistant line. An unknown id is ignored, which covers
  // calls dropped by the per-turn limit. A repeated result replaces status and exit code, but an
  // empty one leaves the earlier output in place.
  void tool_result(element line, element block) {
    const std::string_view tool_use_id = jsonl::str_field(block, "tool_use_id");
    const auto found = call_of_tool_use_.find(tool_use_id);
    if (found == call_of_tool_use_.end()) return;
    ToolCall& call = record_.turns[found->second.turn].tool_calls[found->second.call];

    const std::string result = tools::claude_result_text(jsonl::member(block, "content"));
    const bool error = jsonl::is_true(block, "is_error");
    const std::optional<element> outcome = jsonl::object_member(line, "toolUseResult");
    const bool interrupted = outcome && jsonl::is_true(*outcome, "interrupted");
    call.exit_code = error ? tools::claude_exit_code(result) : std::nullopt;
    // Interruption outranks the error flag, yet the exit code above is still read from the error
    // text.
    call.status = interrupted ? "interrupted" : error ? "error" : "ok";
    if (!result.empty()) call.output = clean::clip(result, jsonl::kOutputClip);
    if (!outcome) return;
    const std::optional<std::string_view> agent_id = jsonl::string_member(*outcome, "agentId");
    if (!agent_id) return;
    record_.agent_calls[std::string(*agent_id)] = std::string(tool_use_id);
    const std::optional<std::string_view> word =
        error ? std::optional<std::string_view>("failed") : subagent_status(jsonl::str_field(*outcome, "status"));
    // Does not replace a status already known for this call. A notification does replace it, so
    // "running" stored here can later become "completed".
    if (word) record_.task_status.try_emplace(std::string(tool_use_id), *word);
  }

  // Text and tool calls gather in the message's turn, even across lines, while thinking gets a
  // turn of its own. With a message id, text, thinking, text therefore gives one assistant turn
  // followed by one reasoning turn.
  void assistant(element line, element message, std::string_view at) {
    const std::string_view message_id = jsonl::str_field(message, "id");
    const std::string_view model = jsonl::str_field(message, "model");
    auto take_model = [&](Turn& turn) {
      if (!model.empty() && model != kSyntheticModel && !turn.model) turn.model = std::string(model);
    };
    if (const auto blocks = jsonl::array_member(message, "content")) {
      for (element block : *blocks) {
        const std::string_view type = jsonl::str_field(block, "type");
        if (type == "text") {
          const std::string_view text = jsonl::str_field(block, "text");
          if (text.empty()) continue;
          // Looked up afresh for each block, since a push to record_.turns can invalidate the
          // reference.
          Turn& turn = record_.turns[assistant_turn(record_, turn_of_message_, message_id, at)];
          take_model(turn);
          if (!turn.text.empty()) turn.text.push_back('\n');
          turn.text.append(text);
        } else if (type == "thinking") {
          const std::string_view thinking = utf8::trim(jsonl::str_field(block, "thinking"));
          if (!thinking.empty()) record_.turns.push_back(Turn::make(Role::Reasoning, at, std::string(thinking)));
        } else if (type == "tool_use") {
          const std::string_view name = jsonl::str_field(block, "name");
          if (name.empty()) continue;
          const std::size_t index = assistant_turn(record_, turn_of_message_, message_id, at);
          Turn& turn = record_.turns[index];
          take_model(turn);
          // Checked before the id is registered, so a later result for a dropped call finds
          // nothing to fill.
          if (turn.tool_calls.size() >= jsonl::kMaxCallsPerTurn) continue;
          ToolCall call = tools::describe(name, jsonl::member(block, "input"));
          const std::string_view id = jsonl::str_field(block, "id");
          if (!id.empty()) {
            call.id = std::string(id);
            // Stored before the push, when size() is still the index the new call will get.
            call_of_tool_use_[std::string(id)] = {index, turn.tool_calls.size()};
          }
          turn.tool_calls.push_back(std::move(call));
        }
      }
    }
    count_usage(line, message, message_id);
  }

  // Usage and cost of a message count once, however many lines its blocks arrive on.
  void count_usage(element line, element message, std::string_view message_id) {
    // Without an id a repeat can't be recognised, so each such line counts.
    if (!message_id.empty() && !counted_messages_.emplace(message_id).second) return;
    Totals& totals = record_.totals;
    if (const auto usage = jsonl::object_member(message, "usage")) {
      auto add = [&](std::uint64_t& total, std::string_view key) {
        total = saturating_add(total, jsonl::count_member(*usage, key).value_or(0));
      };
      add(totals.input_tokens, "input_tokens");
      add(totals.output_tokens, "output_tokens");
      add(totals.cache_read_tokens, "cache_read_input_tokens");
      add(totals.cache_creation_tokens, "cache_creation_input_tokens");
    }
    // Stays absent until a cost is seen, which keeps a cost of 0 distinct from an unknown one.
    if (const auto cost = jsonl::number_member(line, "costUSD")) totals.cost_usd = totals.cost_usd.value_or(0.0) + *cost;
  }

  SessionRecord record_ = SessionRecord::make(kClaudeCodeAgent);
  std::map<std::string, std::size_t, std::less<>> turn_of_message_;
  // Maps a tool use id to its turn and call index; std::less<> allows lookup by string_view
  // without building a string.
  std::map<std::string, jsonl::CallPosition, std::less<>> call_of_tool_use_;
  std::set<std::string, std::less<>> counted_messages_;
};

}  // namespace

// An empty id is never stored, so each call with one appends a new turn. For a known id, `at` is
// ignored and the first block's time stays.
std::size_t assistant_turn(SessionRecord& record, std::map<std::string, std::size_t, std::less<>>& turn_of_message,
                           std::string_view message_id, std::string_view at) {
  if (const auto found = turn_of_message.find(message_id); found != turn_of_message.end()) return found->second;
  const std::size_t index = record.turns.size();
  record.turns.push_back(Turn::make(Role::Assistant, at, {}));
  if (!message_id.empty()) turn_of_message.emplace(std::string(message_id), index);
  return index;
}

std::optional<SessionRecord> collect(std::string_view text) {
  Collector collector;
  return jsonl::collect_text(text, collector);
}

std::expected<SessionRecord, jsonl::ReadFailure> read(const std::filesystem::path& path) {
  Collector collector;
  return jsonl::collect_file(path, collector);
}

}  // namespace velmora::logs::claude
