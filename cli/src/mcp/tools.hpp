#pragma once

#include <initializer_list>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// The descriptors of the brain tools that "tools/list" offers.
namespace velmora::mcp::tools {

// One argument of a tool and its JSON Schema type name.
struct Property {
  std::string_view name;
  std::string_view type;
};

// {"name", "description", "inputSchema": {"type": "object", "properties", "required"}}
nlohmann::json tool(std::string_view name, std::string_view description, std::initializer_list<Property> properties,
                    std::initializer_list<std::string_view> required);

// The five brain tools, in the order they are listed.
nlohmann::json list();

}  // namespace velmora::mcp::tools
