/*
 * Builds API clients that already carry a token, so a caller gets either a client ready for
 * authenticated calls or the error of the token lookup.
 */
#include "auth/client.hpp"

#include "auth/token.hpp"

namespace velmora {

Result<api::Client> client(std::string_view api_url, const auth::Sources& sources, api::Settings settings) {
  api::Client c(api_url, std::move(settings));
  auto token = auth::token_for(api_url, sources);
  // The client built above is dropped here, so none is returned without a token.
  if (!token) return std::unexpected(token.error());
  c.set_token(std::move(*token));
  return c;
}

Result<api::Client> client(std::string_view api_url) { return client(api_url, auth::system_sources()); }

Result<api::Client> workspace_client(std::string_view api_url, const std::optional<std::string>& workspace) {
  auto token = auth::token_for_workspace(api_url, workspace);
  if (!token) return std::unexpected(token.error());
  api::Client c(api_url);
  c.set_token(std::move(*token));
  return c;
}

}  // namespace velmora
