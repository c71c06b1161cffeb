#pragma once

#include <string>
#include <string_view>

// The environment variables through which the desktop app hands tokens to velmora, the
// keyring services and account text both programs use, and what else the app and the
// program it runs agree on. One definition for both sides.
namespace velmora_token_vars {

inline constexpr char kTokenVar[] = "VELMORA_TOKEN";
inline constexpr char kTokenVarPrefix[] = "VELMORA_TOKEN_";
inline constexpr char kDefaultWorkspaceVar[] = "VELMORA_DEFAULT_WORKSPACE";
inline constexpr char kNoKeychainVar[] = "VELMORA_NO_KEYCHAIN";
inline constexpr char kMultiWorkspaceVar[] = "VELMORA_MULTI_WORKSPACE";
inline constexpr char kApiUrlVar[] = "VELMORA_API_URL";
// The process id of the program that started velmora and looks after it: the run ends, as
// if that parent had sent it SIGTERM, when the parent ends, however it ends.
inline constexpr char kParentPidVar[] = "VELMORA_PARENT_PID";

// The exit status of a `logs sync` that found another sync of the same ledger running and
// sent nothing. Beside 0, 1 (a failure) and 2 (not signed in; a usage error).
inline constexpr int kAnotherSyncStatus = 75;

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
