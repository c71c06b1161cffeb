#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "api/client.hpp"
#include "apps/command.hpp"
#include "error.hpp"

namespace velmora::apps {

// One `velmora apps` subcommand: its one request and the answer printed.
Result<> apps(const api::Client& client, bool json, const AppsCommand& command);

// The command as the dispatcher runs it, with the workspace's token.
Result<> run(std::string_view api_url, const std::optional<std::string>& workspace, const AppsCommand& command,
             bool json);

}  // namespace velmora::apps
