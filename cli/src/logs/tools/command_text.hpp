#pragma once

#include <string>

#include <simdjson.h>

namespace velmora::logs::tools {

// The shell text of a command given as a string or as an argument list: the script of a
// `sh -c` style list, else the words joined with spaces and quoted where needed.
std::string command_text(simdjson::dom::element command);

}  // namespace velmora::logs::tools
