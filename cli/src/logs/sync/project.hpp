#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::logs {

// The project a session is uploaded and reported under: the repository's last path
// piece with every character outside ASCII letters, digits and "-._" made "-",
// starting at a letter or digit, at most 64 characters. None when nothing is left.
std::optional<std::string> project_of(std::string_view repo);

}  // namespace velmora::logs
