#pragma once

#include <string_view>

#include "command.hpp"
#include "error.hpp"
#include "out.hpp"

namespace velmora::knowledge {

// Runs one of ask, search, note, page, export, sources, public and security-page
// against the default workspace.
Result<> run(const Command& command, std::string_view api_url, const Out& out);

}  // namespace velmora::knowledge
