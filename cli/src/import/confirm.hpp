#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "error.hpp"

namespace velmora::import {

// Asks "Upload {count} files to {target}? [y/N] " on `prompt` and reads one line of
// `answers`: only "y" or "yes" (trimmed, any case) is yes; end of input is no.
Result<bool> confirm(std::size_t count, std::string_view target, std::FILE* answers, std::FILE* prompt);

// The same on standard input and standard error.
Result<bool> confirm(std::size_t count, std::string_view target);

}  // namespace velmora::import
