#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "logs/optin/allowlist.hpp"
#include "out.hpp"

namespace velmora::logs {

// For every opted-in root: its detail word ("full" without an entry).
std::map<std::string, std::string> levels(const AllowlistFile& file);
// For every opted-in root: its workspace entry ("default" without one).
std::map<std::string, std::string> workspaces(const AllowlistFile& file);

// Prints the opt-in summary {allowed, changed, config, detail, workspace} or the text.
void print_allowlist(const AllowlistFile& file, bool changed, const std::filesystem::path& config, const Out& out,
                     const std::function<void()>& render);

}  // namespace velmora::logs
