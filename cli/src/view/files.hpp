#pragma once

#include <span>
#include <string_view>

#include "view/web_files.hpp"

namespace velmora::view {

// The entry named exactly `name` (bytes compared, case kept), or nullptr.
const WebFile* find_file(std::span<const WebFile> files, std::string_view name);

// The Content-Type of a file by the text after the last "." of its name.
std::string_view content_type_for(std::string_view name);

}  // namespace velmora::view
