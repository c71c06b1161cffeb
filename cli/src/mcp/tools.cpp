/*
 * Builds the descriptors from which a client learns the tools and their arguments. list()
 * describes each tool with short braced lists, and tool() expands these into a JSON Schema object.
 */
#include "mcp/tools.hpp"

#include <nlohmann/json.hpp>

namespace velmora::mcp::tools {

// The names in `required` are not checked against `properties`, so a renamed argument has to
// change in both lists.
nlohmann::json tool(std::string_view name, std::string_view description, std::initializer_list<Property> properties,
                    std::initializer_list<std::string_view> required) {
  // Made an object explicitly, because a default json value is null and a tool without arguments
  // would then show null instead of {}.
  nlohmann::json schema_properties = nlohmann::json::object();
  // The pair {"limit", "integer"} becomes "limit": {"type": "integer"}.
  for (const auto& property : properties) schema_properties[std::string(property.name)] = {{"type", property.type}};
  // An explicit array for the same reason: brain_facts requires nothing and gets [].
  nlohmann::json required_names = nlohmann::json::array();
  for (const auto name_of_required : required) required_names.push_back(name_of_required);
  return {
      {"name", name},
      {"description", description},
      {"inputSchema",
       {{"type", "object"}, {"properties", std::move(schema_properties)}, {"required", std::move(required_names)}}},
  };
}

nlohmann::json list() {
  // In each call the first braced list pairs argument names with types, and the last names the
  // ones a client must send; `limit`, for one, may be left out.
  return nlohmann::json::array({
      tool("brain_search",
           "Search the team brain and get matching pages. Pages holding every word of the query come first; "
           "otherwise pages holding enough of its words; otherwise the answer is no confident match. Session "
           "transcripts are left out unless include_sessions is true.",
           {{"query", "string"}, {"project", "string"}, {"limit", "integer"}, {"include_sessions", "boolean"}},
           {"query"}),
      tool("brain_context_for",
           "A cited brief for a task in a repository: the sections of the pages that mention it, under a size cap, "
           "with the facts it is about.",
           {{"repo", "string"}, {"task", "string"}, {"include_sessions", "boolean"}}, {"repo", "task"}),
      tool("brain_facts",
           "What is true about an entity, now or as of a date (YYYY, YYYY-MM or YYYY-MM-DD), with the history of "
           "earlier values.",
           {{"subject", "string"}, {"attribute", "string"}, {"as_of", "string"}}, {}),
      tool("brain_page", "Read a wiki page's Markdown by slug.", {{"slug", "string"}}, {"slug"}),
      tool("brain_note", "Add a note to the brain.", {{"body", "string"}, {"project", "string"}}, {"body"}),
  });
}

}  // namespace velmora::mcp::tools
