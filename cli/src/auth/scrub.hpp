#pragma once

#include <string>
#include <string_view>
#include <vector>

// Keeps tokens out of the programs that velmora starts.
namespace velmora::auth {

// VELMORA_TOKEN and every VELMORA_TOKEN_* name (a name that is not UTF-8 is never one).
bool is_token_var(std::string_view name);

// `entries` ("NAME=value") without the token variables.
std::vector<std::string> scrub_token_vars(const std::vector<std::string>& entries);

// This process's environment without the token variables: what a child should get.
std::vector<std::string> scrub_inherited_tokens();

}  // namespace velmora::auth
