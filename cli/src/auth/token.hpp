#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auth/keychain.hpp"
#include "error.hpp"

// Which bearer token a run uses: from the environment (the desktop app's hand-off or
// the user's own), else from the keychain. Read afresh on every call.
namespace velmora::auth {

// The default workspace's token: VELMORA_TOKEN, else the program's keychain item.
Result<std::string> token_for(std::string_view api_url, const Sources& sources);
Result<std::string> token_for(std::string_view api_url);

// A named workspace's token: its variable, else the desktop app's keychain item; nullopt
// when neither holds one.
Result<std::optional<std::string>> workspace_token(std::string_view api_url, std::string_view workspace,
                                                   const Sources& sources);
Result<std::optional<std::string>> workspace_token(std::string_view api_url, std::string_view workspace);

// The named workspace's token (never falling back to the default one), or without a
// workspace the default token.
Result<std::string> token_for_workspace(std::string_view api_url, const std::optional<std::string>& workspace,
                                        const Sources& sources);
Result<std::string> token_for_workspace(std::string_view api_url, const std::optional<std::string>& workspace);

// "VELMORA_TOKEN_" and the id with letters upper-cased, digits kept, anything else "_".
std::string workspace_env_var(std::string_view workspace);

// The keychain account of the program's token: the address without trailing "/".
std::string user_key(std::string_view api_url);

}  // namespace velmora::auth
