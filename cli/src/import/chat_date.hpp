#pragma once

#include <string>
#include <string_view>

#include "error.hpp"

namespace velmora::import {

// `value` when it reads YYYY-MM-DD with a month of 01..12 and a day of 01..31, else the
// error naming `option`.
Result<std::string> checked_date(std::string_view option, std::string_view value);

}  // namespace velmora::import
