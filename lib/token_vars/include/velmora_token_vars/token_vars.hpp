#pragma once

#include <string>
#include <string_view>

// The environment variables through which the desktop app hands tokens to velmora, and
// the keyring services and account text both programs use. One definition for both sides.
namespace velmora_token_vars {

inline constexpr char kTokenVar[] = "VELMORA_TOKEN";
inline constexpr char kTokenVarPrefix[] = "VELMORA_TOKEN_";
inline constexpr char kDefaultWorkspaceVar[] = "VELMORA_DEFAULT_WORKSPACE";
inline constexpr char kNoKeychainVar[] = "VELMORA_NO_KEYCHAIN";
inline constexpr char kMultiWorkspaceVar[] = "VELMORA_MULTI_WORKSPACE";
inline constexpr char kApiUrlVar[] = "VELMORA_API_URL";

inline constexpr char kCliService[] = "app.velmora.cli";
inline constexpr char kAppService[] = "app.velmora.mac";

// "VELMORA_TOKEN_" and the id: ASCII letters upper-cased, digits kept, every other
// character (each scalar value, or each invalid UTF-8 sequence) one "_".
std::string workspace_variable(std::string_view workspace_id);

// VELMORA_TOKEN itself or any name that begins with VELMORA_TOKEN_.
bool is_token_variable(std::string_view name);

// The server address with every trailing "/" removed: the keyring account and hand-off address.
std::string server_key(std::string_view address);

}  // namespace velmora_token_vars
