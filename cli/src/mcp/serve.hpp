#pragma once

#include <cstdio>

#include "api/client.hpp"
#include "error.hpp"

namespace velmora::mcp {

// Serves MCP requests from standard input, one answer line each on standard output,
// until the input ends (success) or it cannot be read or the output written (`Other`).
Result<> serve(const api::Client& client);

// The same over any pair of streams.
Result<> serve(const api::Client& client, std::FILE* input, std::FILE* output);

}  // namespace velmora::mcp
