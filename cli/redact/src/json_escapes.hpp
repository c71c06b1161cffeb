#pragma once

#include <string_view>
#include <vector>

#include "velmora_redact/redact.hpp"

namespace velmora_redact {

// Trims pieces of a JSON text so that none begins or ends inside an escape sequence of a
// string (`\n`, `\"`, `\u00e9`): a piece that took the letter of `\n` would leave its
// backslash before the marker, and the text would no longer read as JSON. A piece that begins
// inside one begins after it; one that ends inside one ends before it; a piece left empty
// goes. `pieces` are disjoint and in text order, and stay so.
void keep_escapes_whole(std::string_view json, std::vector<Finding>& pieces);

}  // namespace velmora_redact
