#pragma once

#include <string_view>

#include "error.hpp"
#include "import/format.hpp"
#include "out.hpp"

namespace velmora::import {

// `velmora import markdown DIR`: plan, preview, confirmation, upload, report.
Result<> markdown(const Markdown& args, std::string_view api_url, const Out& out);

}  // namespace velmora::import
