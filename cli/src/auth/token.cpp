/*
 * Resolves the bearer token for an API address and an optional workspace. Each lookup tries an
 * environment variable first, then the keychain, unless the environment turns the keychain off.
 * token_for_workspace picks between the default token and a named workspace's and turns a missing
 * one into an error. The overloads without Sources pass system_sources(); the others let the
 * caller supply the environment and keychain.
 */
#include "auth/token.hpp"

#include <fmt/format.h>

#include "api/url.hpp"
#include "text/utf8.hpp"

namespace velmora::auth {
namespace {

constexpr char kTokenVar[] = "VELMORA_TOKEN";

bool keychain_off(const Env& env) { return env(kNoKeychainVar) == std::optional<std::string>("1"); }

}  // namespace

std::string user_key(std::string_view api_url) { return std::string(api::without_trailing_slashes(api_url)); }

std::string workspace_env_var(std::string_view workspace) {
  std::string name = "VELMORA_TOKEN_";
  const std::string text = utf8::lossy(workspace);
  for (std::size_t pos = 0; pos < text.size();) {
    // c is the first byte of a character; for a multi-byte one it lies outside the three ASCII
    // ranges, so `café` becomes VELMORA_TOKEN_CAF_.
    const char c = text[pos];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      name += c;
    } else if (c >= 'a' && c <= 'z') {
      name += static_cast<char>(c - 'a' + 'A');
    } else {
      name += '_';
    }
    utf8::next_scalar(text, pos);  // one "_" per character, not per byte
  }
  return name;
}

Result<std::string> token_for(std::string_view api_url, const Sources& sources) {
  if (auto token = non_empty(sources.env, kTokenVar)) return *token;
  // Tested before keychain_get, which would refuse with a different error than not_logged_in when
  // the keychain is off.
  if (keychain_off(sources.env)) {
    return std::unexpected(CliError::not_logged_in(fmt::format(
        "not logged in — no default token was passed to this run (VELMORA_TOKEN is unset and {}=1); choose the "
        "default workspace in Velmora for Mac",
        kNoKeychainVar)));
  }
  auto stored = keychain_get(kCliService, user_key(api_url), sources);
  // A keychain failure is passed on as it is, so callers can tell it from a missing item, which
  // arrives as success holding nullopt.
  if (!stored) return std::unexpected(stored.error());
  if (!*stored) return std::unexpected(CliError::not_logged_in("not logged in — run `velmora login`"));
  return std::move(**stored);
}

Result<std::string> token_for(std::string_view api_url) { return token_for(api_url, system_sources()); }

Result<std::optional<std::string>> workspace_token(std::string_view api_url, std::string_view workspace,
                                                   const Sources& sources) {
  if (auto token = non_empty(sources.env, workspace_env_var(workspace))) return token;
  if (keychain_off(sources.env)) return std::optional<std::string>();
  // The account holds the id as given, not its mangled variable form: the stripped address, "#",
  // then for example Team.A-1.
  return keychain_get(kAppService, fmt::format("{}#{}", user_key(api_url), workspace), sources);
}

Result<std::optional<std::string>> workspace_token(std::string_view api_url, std::string_view workspace) {
  return workspace_token(api_url, workspace, system_sources());
}

Result<std::string> token_for_workspace(std::string_view api_url, const std::optional<std::string>& workspace,
                                        const Sources& sources) {
  if (!workspace) return token_for(api_url, sources);
  auto token = workspace_token(api_url, *workspace, sources);
  if (!token) return std::unexpected(token.error());
  if (!*token) {
    return std::unexpected(CliError::not_logged_in(fmt::format(
        "no token for workspace {} — set {} or choose it in Velmora for Mac", *workspace,
        workspace_env_var(*workspace))));
  }
  return std::move(**token);
}

Result<std::string> token_for_workspace(std::string_view api_url, const std::optional<std::string>& workspace) {
  return token_for_workspace(api_url, workspace, system_sources());
}

}  // namespace velmora::auth
