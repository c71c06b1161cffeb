#include "logs/claude/children.hpp"

#include <algorithm>
#include <map>
#include <set>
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

// Subagents nest at most this many levels below the session: far deeper than any real
// session, and shallow enough for every walk over the record to stay on the stack.
constexpr std::size_t kMaxNesting = 64;

struct Node {
  SessionRecord record;
  ChildMeta meta;
  std::size_t height = 0;  // levels of subagents hung inside the record so far
};

using Nodes = std::map<std::string, Node, std::less<>>;

// Parent links above each node. Each chain is walked once, up to the first node whose
// depth is known; a chain that runs into itself (a parent cycle) counts as deeper than
// any real one, as a walk stopped after more steps than there are nodes would.
std::map<std::string_view, std::size_t> depths(const Nodes& nodes) {
  const std::size_t cycle = nodes.size() + 1;
  std::map<std::string_view, std::size_t> depth;
  std::vector<std::string_view> chain;
  std::set<std::string_view> on_chain;
  for (const auto& [id, node] : nodes) {
    chain.clear();
    on_chain.clear();
    std::string_view at = id;
    std::size_t base = 0;
    for (;;) {
      if (const auto known = depth.find(at); known != depth.end()) {
        base = known->second;
        break;
      }
      if (on_chain.contains(at)) {
        base = cycle;
        break;
      }
      const Node& here = nodes.find(at)->second;
      if (!here.meta.parent_agent_id) {
        depth.emplace(at, 0);
        break;
      }
      chain.push_back(at);
      on_chain.insert(at);
      const auto parent = nodes.find(*here.meta.parent_agent_id);
      if (parent == nodes.end()) break;
      at = parent->first;
    }
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
      base = std::min(cycle, base + 1);
      depth.insert_or_assign(*link, base);
    }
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
  for (const auto& [id, depth] : depths(nodes)) order.emplace_back(depth, std::string(id));
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });

  std::size_t session_height = 0;
  for (const auto& [depth, id] : order) {
    Node node = std::move(nodes.extract(id).mapped());
    SessionRecord* target = &session;
    std::size_t* target_height = &session_height;
    if (node.meta.parent_agent_id) {
      if (const auto parent = nodes.find(*node.meta.parent_agent_id); parent != nodes.end()) {
        target = &parent->second.record;
        target_height = &parent->second.height;
      }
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
    std::size_t nesting = 0;
    ToolCall* call = call_by_id(target->turns, *tool_use_id, &nesting);
    if (!call) continue;
    const std::size_t height = nesting + 1 + node.height;
    if (height > kMaxNesting) continue;
    *target_height = std::max(*target_height, height);
    attach_subagent(*call, Subagent::from_record(std::move(node.record), id, node.meta.agent_type, node.meta.description),
                    status);
  }
}

}  // namespace velmora::logs::claude
