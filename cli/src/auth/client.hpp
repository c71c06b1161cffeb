#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "api/client.hpp"
#include "auth/keychain.hpp"
#include "error.hpp"

namespace velmora {

// The default workspace's client, carrying its token; the token lookup's error otherwise.
Result<api::Client> client(std::string_view api_url);
Result<api::Client> client(std::string_view api_url, const auth::Sources& sources, api::Settings settings = {});

// A named workspace's client (its own token, never the default one), or without a
// workspace the default workspace's client.
Result<api::Client> workspace_client(std::string_view api_url, const std::optional<std::string>& workspace);

}  // namespace velmora
