#pragma once

#include <string>
#include <string_view>

namespace velmora::eval {

// The page slug of a search result's URL: its percent-decoded `slug=` query value, or
// the whole URL when the query has none.
std::string slug_of(std::string_view url);

}  // namespace velmora::eval
