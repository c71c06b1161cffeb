#pragma once

#include <string_view>

#include "error.hpp"
#include "out.hpp"

namespace velmora::auth {

// Signs in with the device flow and stores the token.
Result<> login(std::string_view api_url, const Out& out);
// Forgets the stored token.
Result<> logout(std::string_view api_url, const Out& out);

}  // namespace velmora::auth
