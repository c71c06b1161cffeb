#pragma once

#include <string_view>

#include "view/reply.hpp"
#include "view/upstream.hpp"

namespace velmora::view {

// Answers one API read of the page: 404 unless the allowlist passes it, else one GET
// upstream of the path and raw query, no retry; 401 becomes the fixed sign-in message
// and a failure to reach the service 502.
Reply forward(const Upstream& upstream, std::string_view path, std::string_view query);

}  // namespace velmora::view
