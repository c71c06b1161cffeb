#pragma once

#include <string>
#include <string_view>

#include "error.hpp"
#include "logs/optin/allowlist.hpp"

namespace velmora::logs {

// The opt-in file as stored; a missing file reads as the empty version-1 value.
Result<AllowlistFile> read_allowlist();

// Decodes the bytes of an opt-in file; failures read "{path}: {message}".
Result<AllowlistFile> parse_allowlist(std::string_view bytes, std::string_view path_text);

}  // namespace velmora::logs
