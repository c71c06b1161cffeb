#include "logs/record/build.hpp"

#include <algorithm>
#include <limits>

#include <simdjson.h>

#include "logs/clean/clip.hpp"
#include "logs/jsonl/parse.hpp"
#include "text/utf8.hpp"

namespace velmora::logs {
namespace {

std::optional<std::string> non_blank(std::string_view text) {
  const std::string_view trimmed = utf8::trim(text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// True when `text` is a JSON object whose one member is "task_name": the placeholder a
// spawn call returns before the spawned agent has answered.
bool is_task_name_stub(std::string_view text) {
  simdjson::dom::parser parser;
  simdjson::dom::object object;
  const std::optional<simdjson::dom::element> parsed = jsonl::parse_value(parser, text, false);
  if (!parsed || parsed->get(object) != simdjson::SUCCESS) return false;
  if (object.size() != 1) return false;
  return object.begin().key() == "task_name";
}

bool output_has_no_answer(const std::optional<std::string>& output) {
  if (!output) return true;
  if (is_blank(*output)) return true;
  if (output->starts_with("Async agent launched")) return true;
  return is_task_name_stub(*output);
}

const Turn* final_answer(const Subagent& subagent) {
  for (auto it = subagent.turns.rbegin(); it != subagent.turns.rend(); ++it) {
    if (it->role == Role::Assistant && !is_blank(it->text)) return &*it;
  }
  return nullptr;
}

}  // namespace

Turn Turn::make(Role role, std::string_view at, std::string text) {
  Turn turn;
  turn.role = role;
  if (!at.empty()) turn.at = std::string(at);
  turn.text = std::move(text);
  return turn;
}

SessionRecord SessionRecord::make(std::string_view agent) {
  SessionRecord record;
  record.agent = std::string(agent);
  return record;
}

Subagent Subagent::from_record(SessionRecord record, std::string_view id, std::string_view name,
                               std::string_view description) {
  Subagent subagent;
  subagent.id = std::string(id);
  subagent.name = non_blank(name).value_or("subagent");
  subagent.description = non_blank(description);
  subagent.models = std::move(record.models);
  subagent.started_at = std::move(record.started_at);
  subagent.ended_at = std::move(record.ended_at);
  subagent.status = std::move(record.status);
  subagent.totals = record.totals;
  subagent.turns = std::move(record.turns);
  return subagent;
}

void note_model(SessionRecord& record, std::string_view model) {
  if (model.empty()) return;
  if (std::find(record.models.begin(), record.models.end(), model) != record.models.end()) return;
  record.models.emplace_back(model);
}

void note_cwd(SessionRecord& record, std::string_view cwd) {
  if (cwd.empty()) return;
  if (record.repo.empty()) record.repo = std::string(cwd);
  if (std::find(record.cwds.begin(), record.cwds.end(), cwd) != record.cwds.end()) return;
  record.cwds.emplace_back(cwd);
}

void note_time(SessionRecord& record, std::string_view time) {
  if (time.empty()) return;
  if (!record.started_at) record.started_at = std::string(time);
  record.ended_at = std::string(time);
}

void push_event(SessionRecord& record, std::string_view at, std::string_view text) {
  if (!record.turns.empty()) {
    const Turn& last = record.turns.back();
    if (last.role == Role::Event && last.text == text) return;
  }
  record.turns.push_back(Turn::make(Role::Event, at, std::string(text)));
}

ToolCall* call_by_id(std::vector<Turn>& turns, std::string_view id, std::size_t* nesting) {
  for (Turn& turn : turns) {
    for (ToolCall& call : turn.tool_calls) {
      if (call.id && *call.id == id) {
        if (nesting) *nesting = 0;
        return &call;
      }
      if (call.subagent) {
        if (ToolCall* found = call_by_id(call.subagent->turns, id, nesting)) {
          if (nesting) ++*nesting;
          return found;
        }
      }
    }
  }
  return nullptr;
}

void attach_subagent(ToolCall& call, Subagent subagent, std::optional<std::string_view> status) {
  if (status) subagent.status = std::string(*status);
  if (output_has_no_answer(call.output)) {
    if (const Turn* answer = final_answer(subagent)) call.output = clean::clip(answer->text, kAnswerClip);
  }
  if (!call.status || *call.status == "ok") {
    if (subagent.status == "failed") {
      call.status = "error";
    } else if (subagent.status == "stopped") {
      call.status = "interrupted";
    } else {
      call.status = "ok";
    }
  }
  call.subagent = std::make_unique<Subagent>(std::move(subagent));
}

void mark_model_changes(std::vector<Turn>& turns) {
  const std::string* previous = nullptr;
  for (Turn& turn : turns) {
    for (ToolCall& call : turn.tool_calls) {
      if (call.subagent) mark_model_changes(call.subagent->turns);
    }
    if (turn.role != Role::Assistant || !turn.model) continue;
    if (previous && *previous == *turn.model) {
      turn.model.reset();
    } else {
      previous = &*turn.model;
    }
  }
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  return b > max - a ? max : a + b;
}

bool is_blank(std::string_view text) { return utf8::trim(text).empty(); }

}  // namespace velmora::logs
