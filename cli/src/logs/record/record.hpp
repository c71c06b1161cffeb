#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logs/detail.hpp"

// The normalised record of one coding-agent session, as the readers build it and the
// upload carries it. Field order is the order of the uploaded JSON keys.
namespace velmora::logs {

inline constexpr std::string_view kClaudeCodeAgent = "claude_code";
inline constexpr std::string_view kCodexAgent = "codex";

enum class Role { User, Assistant, Reasoning, Event };

struct Totals {
  std::uint64_t input_tokens = 0;
  std::uint64_t output_tokens = 0;
  std::uint64_t cache_read_tokens = 0;
  std::uint64_t cache_creation_tokens = 0;
  std::uint64_t reasoning_tokens = 0;
  std::optional<double> cost_usd;
};

struct Subagent;

struct ToolCall {
  std::string name;
  std::optional<std::string> format;
  std::optional<std::string> path;
  std::optional<std::string> input;
  std::optional<std::string> output;
  std::optional<std::string> status;
  std::optional<std::int64_t> exit_code;
  std::unique_ptr<Subagent> subagent;
  // The agent's own id of the call: used to find the call again, never uploaded.
  std::optional<std::string> id;
};

struct Turn {
  Role role = Role::User;
  std::optional<std::string> at;
  std::optional<std::string> model;
  std::string text;
  std::vector<ToolCall> tool_calls;

  // A turn without model or calls; an empty `at` means no time.
  static Turn make(Role role, std::string_view at, std::string text);
};

struct SessionRecord;

struct Subagent {
  std::string id;
  std::string name;
  std::optional<std::string> description;
  std::vector<std::string> models;
  std::optional<std::string> started_at;
  std::optional<std::string> ended_at;
  std::optional<std::string> status;
  Totals totals;
  std::vector<Turn> turns;
  bool truncated = false;
  std::uint64_t omitted_turns = 0;

  // The run of a subagent's or child thread's transcript, ready to hang under its call.
  static Subagent from_record(SessionRecord record, std::string_view id, std::string_view name,
                              std::string_view description);
};

struct SessionRecord {
  std::uint32_t schema_version = 3;
  std::string agent;
  std::uint32_t collector_version = 3;
  Detail detail = Detail::Full;
  std::string session_id;
  std::string repo;
  std::optional<std::string> branch;
  std::vector<std::string> models;
  std::optional<std::string> started_at;
  std::optional<std::string> ended_at;
  std::vector<Turn> turns;
  Totals totals;
  std::optional<std::string> outcome;
  bool truncated = false;
  std::uint64_t omitted_turns = 0;
  std::uint64_t omitted_subagent_turns = 0;

  // Working fields, never uploaded.
  std::vector<std::string> cwds;
  std::optional<std::string> status;
  std::map<std::string, std::string, std::less<>> agent_calls;
  std::map<std::string, std::string, std::less<>> task_status;

  // The record every reader starts from.
  static SessionRecord make(std::string_view agent);
};

}  // namespace velmora::logs
