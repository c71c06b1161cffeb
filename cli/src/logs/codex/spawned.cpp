/*
 * Finds child threads from the first lines of rollouts and hangs their full records inside the
 * records of their parents. CodexSpawns::index builds the map from parent to children;
 * CodexSpawns::attach then walks it down from one record, completing each child before
 * codex::attach moves it into its parent. A set of thread ids shared by the whole walk keeps a
 * thread from being hung twice and ends cycles.
 */
#include "logs/codex/spawned.hpp"

#include <simdjson.h>

#include "logs/codex/collect.hpp"
#include "logs/discovery/session_files.hpp"
#include "logs/jsonl/fields.hpp"
#include "logs/jsonl/lines.hpp"
#include "logs/jsonl/parse.hpp"
#include "logs/record/build.hpp"

namespace velmora::logs {
namespace codex {
namespace {

constexpr std::string_view kSpawnTool = "spawn_agent";

// The spawn call the child belongs to: the one its agent path was recorded for, else the
// first spawn call of the parent's own turns that has no child yet.
std::optional<std::string> spawn_call_id(const SessionRecord& parent, const Spawned& spawned) {
  // The recorded call is returned even if it already has a child. The caller then opens a new turn
  // and does not fall back to another free call.
  if (const auto found = parent.agent_calls.find(spawned.agent_path); found != parent.agent_calls.end()) {
    return found->second;
  }
  for (const Turn& turn : parent.turns) {
    for (const ToolCall& call : turn.tool_calls) {
      if (call.name == kSpawnTool && call.id && !call.subagent) return call.id;
    }
  }
  return std::nullopt;
}

// Joins the nickname and the last path segment: "Ada" and "/root/explorer_1" give "Ada:
// explorer_1". If one is empty the other stands alone, and if both are, the result is empty.
std::string description_of(const Spawned& spawned) {
  const std::size_t slash = spawned.agent_path.rfind('/');
  const std::string_view segment =
      slash == std::string::npos ? std::string_view(spawned.agent_path) : std::string_view(spawned.agent_path).substr(slash + 1);
  if (spawned.agent_nickname.empty()) return std::string(segment);
  if (segment.empty()) return spawned.agent_nickname;
  return spawned.agent_nickname + ": " + std::string(segment);
}

// The child thread a parsed first line describes, if it is one.
std::optional<Spawned> spawned_of(const jsonl::element& line) {
  if (jsonl::str_field(line, "type") != "session_meta") return std::nullopt;
  std::optional<jsonl::element> at = jsonl::member(line, "payload");
  // Steps down payload.source.subagent.thread_spawn and gives up at the first missing level, as
  // for a top-level session whose source is just a string.
  for (const std::string_view key : {"source", "subagent", "thread_spawn"}) {
    if (!at) return std::nullopt;
    at = jsonl::member(*at, key);
  }
  if (!at) return std::nullopt;
  Spawned found{
      .parent_thread_id = std::string(jsonl::str_field(*at, "parent_thread_id")),
      .agent_path = std::string(jsonl::str_field(*at, "agent_path")),
      .agent_role = std::string(jsonl::str_field(*at, "agent_role")),
      .agent_nickname = std::string(jsonl::str_field(*at, "agent_nickname")),
  };
  // The parent id is the one field a child cannot do without; the others may be empty.
  if (found.parent_thread_id.empty()) return std::nullopt;
  return found;
}

}  // namespace

std::optional<Spawned> spawned(std::string_view first_line) {
  simdjson::dom::parser parser;
  const std::optional<jsonl::element> parsed = jsonl::parse_value(parser, first_line, false);
  if (!parsed) return std::nullopt;
  return spawned_of(*parsed);
}

void attach(SessionRecord& parent, SessionRecord child, const Spawned& spawned) {
  const std::string_view name = spawned.agent_role.empty() ? spawned.agent_nickname : spawned.agent_role;
  const std::string description = description_of(spawned);
  // When the child's own children were hung first, its cwds already include theirs, so folders
  // travel up the whole tree.
  for (const std::string& cwd : child.cwds) note_cwd(parent, cwd);
  // Start time and id are copied out before child is moved from.
  const std::string started_at = child.started_at.value_or("");
  const std::string thread_id = child.session_id;
  Subagent subagent = Subagent::from_record(std::move(child), thread_id, name, description);

  if (const std::optional<std::string> id = spawn_call_id(parent, spawned)) {
    ToolCall* call = call_by_id(parent.turns, *id);
    if (call && !call->subagent) {
      attach_subagent(*call, std::move(subagent), std::nullopt);
      return;
    }
  }
  // No free call: a turn of its own, placed among the parent's turns by start time.
  ToolCall call{.name = std::string(kSpawnTool)};
  attach_subagent(call, std::move(subagent), std::nullopt);
  Turn turn = Turn::make(Role::Assistant, started_at, {});
  turn.tool_calls.push_back(std::move(call));
  // Turns without a time are passed over, and an equal time keeps the new turn after the old one.
  // An empty start time sorts before every non-empty one, so that turn lands before the first
  // timed turn; with no later turn it goes to the end.
  auto place = parent.turns.begin();
  while (place != parent.turns.end() && !(place->at && *place->at > started_at)) ++place;
  parent.turns.insert(place, std::move(turn));
}

}  // namespace codex

namespace {

// Spawned threads nest at most this many levels below the session.
constexpr std::uint32_t kMaxDepth = 8;

}  // namespace

// Works in two passes because a child's file may come before its parent's: thread ids are gathered
// from all files first, and only then are children matched against them.
CodexSpawns CodexSpawns::index(const std::filesystem::path& sessions) {
  std::set<std::string, std::less<>> threads;
  std::vector<Entry> spawned_files;
  simdjson::dom::parser parser;
  for (const std::filesystem::path& file : session_files(sessions)) {
    const std::optional<std::string> line = jsonl::read_first_line(file);
    if (!line) continue;
    // One parse, with one parser for every file, serves both the thread id and the spawn.
    const std::optional<jsonl::element> first = jsonl::parse_value(parser, *line, false);
    if (!first) continue;
    if (const auto payload = jsonl::member(*first, "payload")) {
      if (const auto id = jsonl::string_member(*payload, "id")) threads.emplace(*id);
    }
    if (std::optional<codex::Spawned> child = codex::spawned_of(*first)) {
      spawned_files.emplace_back(file, std::move(*child));
    }
  }
  CodexSpawns spawns;
  for (Entry& entry : spawned_files) {
    // An orphan is left out of children() too, since no parent here would carry it.
    if (!threads.contains(entry.second.parent_thread_id)) continue;
    spawns.children_.insert(entry.first);
    spawns.by_parent_[entry.second.parent_thread_id].push_back(std::move(entry));
  }
  return spawns;
}

void CodexSpawns::attach(SessionRecord& record) const {
  // Starting with the record's own id stops a rollout that names itself as its parent.
  std::set<std::string, std::less<>> hung{record.session_id};
  attach(record, 0, hung);
}

void CodexSpawns::attach(SessionRecord& record, std::uint32_t depth, std::set<std::string, std::less<>>& hung) const {
  // Depths 0 to 8 each hang one level of children, so nine levels can hang below the session.
  if (depth > kMaxDepth) return;
  const auto found = by_parent_.find(record.session_id);
  if (found == by_parent_.end()) return;
  for (const auto& [path, spawned] : found->second) {
    std::expected<SessionRecord, jsonl::ReadFailure> child = codex::read(path);
    // The id is entered before going deeper, so a descendant that repeats it is refused. A child
    // that cannot be read is skipped and its siblings still hang.
    if (!child || !hung.insert(child->session_id).second) continue;
    // Must come before the child is moved into its parent, as its turns are out of reach here
    // afterwards.
    attach(*child, depth + 1, hung);
    codex::attach(record, std::move(*child), spawned);
  }
}

}  // namespace velmora::logs
