#pragma once

#include <string_view>

#include "api/client.hpp"
#include "auth/keychain.hpp"
#include "error.hpp"
#include "out.hpp"

namespace velmora::auth {

// Signs in with the device flow and stores the token.
Result<> login(std::string_view api_url, const Out& out);
// Forgets the stored token.
Result<> logout(std::string_view api_url, const Out& out);

// The same, with the token store, keychain and clock chosen by the caller (tests).
Result<> login(std::string_view api_url, const Out& out, TokenStore& store, api::Settings settings);
Result<> logout(std::string_view api_url, const Out& out, const KeyringStore& store);

}  // namespace velmora::auth
