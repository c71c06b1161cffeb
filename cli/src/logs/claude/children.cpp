#include "logs/claude/children.hpp"

#include <algorithm>
#include <map>
#include <system_error>

#include <simdjson.h>

#include "logs/claude/collect.hpp"
#include "logs/jsonl/fields.hpp"
#include "logs/jsonl/lines.hpp"
#include "logs/jsonl/parse.hpp"
#include "logs/record/build.hpp"
#include "text/utf8.hpp"

namespace velmora::logs::claude {
namespace {

constexpr std::string_view kPrefix = "agent-";
constexpr std::string_view kExtension = ".jsonl";

std::optional<std::string> non_empty(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

// A missing, unreadable or invalid meta file leaves every key absent.
ChildMeta read_meta(const std::filesystem::path& path) {
  const std::expected<std::string, std::string> text = jsonl::read_file(path);
  if (!text) return {};
  simdjson::dom::parser parser;
  const std::optional<jsonl::element> parsed = jsonl::parse_value(parser, *text, false);
  if (!parsed) return {};
  const jsonl::element meta = *parsed;
  return ChildMeta{
      .parent_agent_id = non_empty(jsonl::str_field(meta, "parentAgentId")),
      .tool_use_id = non_empty(jsonl::str_field(meta, "toolUseId")),
      .agent_type = std::string(jsonl::str_field(meta, "agentType")),
      .description = std::string(jsonl::str_field(meta, "description")),
  };
}

struct Node {
  SessionRecord record;
  ChildMeta meta;
};

using Nodes = std::map<std::string, Node, std::less<>>;

// Parent links above a node; a walk longer than the map is a cycle and stops there.
std::size_t depth_of(const Nodes& nodes, const Node& node) {
  if (!node.meta.parent_agent_id) return 0;
  std::size_t depth = 1;
  std::string_view parent = *node.meta.parent_agent_id;
  for (;;) {
    const auto found = nodes.find(parent);
    if (found == nodes.end() || !found->second.meta.parent_agent_id) break;
    ++depth;
    if (depth > nodes.size()) break;
    parent = *found->second.meta.parent_agent_id;
  }
  return depth;
}

}  // namespace

std::vector<Child> children(const std::filesystem::path& session_file) {
  std::filesystem::path folder = session_file;
  folder.replace_extension();
  folder /= "subagents";
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return {};
  std::vector<std::string> names;
  for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) break;
    std::string name = it->path().filename().string();
    if (utf8::valid(name) && name.starts_with(kPrefix) && name.ends_with(kExtension)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());

  std::vector<Child> found;
  for (const std::string& name : names) {
    std::string_view stem = name;
    while (stem.ends_with(kExtension)) stem.remove_suffix(kExtension.size());
    std::string_view id = stem;
    while (id.starts_with(kPrefix)) id.remove_prefix(kPrefix.size());
    found.push_back(Child{
        .id = std::string(id),
        .path = folder / name,
        .meta = read_meta(folder / (std::string(stem) + ".meta.json")),
    });
  }
  return found;
}

void attach(SessionRecord& session, const std::vector<Child>& children) {
  Nodes nodes;
  for (const Child& child : children) {
    std::expected<SessionRecord, jsonl::ReadFailure> record = read(child.path);
    if (!record) continue;
    // Where subagents worked counts for the session's opt-in and detail.
    for (const std::string& cwd : record->cwds) note_cwd(session, cwd);
    nodes.insert_or_assign(child.id, Node{std::move(*record), child.meta});
  }

  // Deepest first, so a subagent's own subagents are inside its record when it is hung.
  std::vector<std::pair<std::size_t, std::string>> order;
  for (const auto& [id, node] : nodes) order.emplace_back(depth_of(nodes, node), id);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });

  for (const auto& [depth, id] : order) {
    Node node = std::move(nodes.extract(id).mapped());
    SessionRecord* target = &session;
    if (node.meta.parent_agent_id) {
      if (const auto parent = nodes.find(*node.meta.parent_agent_id); parent != nodes.end()) target = &parent->second.record;
    }
    std::optional<std::string> tool_use_id = node.meta.tool_use_id;
    if (!tool_use_id) {
      if (const auto launched = target->agent_calls.find(id); launched != target->agent_calls.end()) {
        tool_use_id = launched->second;
      }
    }
    if (!tool_use_id) continue;
    std::optional<std::string_view> status;
    if (const auto reported = target->task_status.find(*tool_use_id); reported != target->task_status.end()) {
      status = reported->second;
    }
    ToolCall* call = call_by_id(target->turns, *tool_use_id);
    if (!call) continue;
    attach_subagent(*call, Subagent::from_record(std::move(node.record), id, node.meta.agent_type, node.meta.description),
                    status);
  }
}

}  // namespace velmora::logs::claude
