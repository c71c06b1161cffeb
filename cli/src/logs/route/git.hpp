#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::logs::route {

// Runs `git -c core.fsmonitor=false -C <folder> <arguments…>` with a cleaned environment
// under a 5-second deadline; its standard output, or nothing when git did not start,
// failed, timed out or printed something that is not UTF-8.
std::optional<std::string> git(std::string_view folder, const std::vector<std::string>& arguments);

// The environment git runs with: `environment` without the variables that could point
// git elsewhere or carry a service token, plus GIT_CONFIG_NOSYSTEM=1.
std::vector<std::string> git_environment(const std::vector<std::string>& environment);

}  // namespace velmora::logs::route
