#pragma once

#include <filesystem>
#include <string>

#include "error.hpp"
#include "logs/optin/allowlist.hpp"

namespace velmora::logs {

// Validates the file, sets its version by the version rule and writes it; returns the
// path written. The old file is replaced whole or not at all.
Result<std::filesystem::path> write_allowlist(AllowlistFile& file);

// The file's bytes: two-space pretty print, members in their fixed order, optional
// members only when set, no newline after the closing brace.
std::string render_allowlist(const AllowlistFile& file);

}  // namespace velmora::logs
