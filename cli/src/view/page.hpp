#pragma once

#include <span>
#include <string_view>

#include "view/reply.hpp"
#include "view/web_files.hpp"

namespace velmora::view {

// The brain page with its API meta tag pointing at "/" + token, or a 500 when the
// embedded page is missing, not UTF-8 or does not hold the empty tag exactly once.
Reply page_answer(std::span<const WebFile> files, std::string_view token);

}  // namespace velmora::view
