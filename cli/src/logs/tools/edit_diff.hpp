#pragma once

#include <string>

#include <simdjson.h>

namespace velmora::logs::tools {

// One edit as a pseudo-diff: the old lines prefixed "-", then the new lines prefixed "+".
std::string edit_diff(simdjson::dom::element edit);

}  // namespace velmora::logs::tools
