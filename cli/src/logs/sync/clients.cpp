/*
 * Turns a destination into an API client holding that workspace's token, or into the reason its
 * sessions are not uploaded. entry_for looks in a map keyed by the destination's label and calls
 * make on a miss; make finds the token and, for the default destination, asks default_unconfirmed
 * whether the sign-in belongs to the expected workspace. Skips and failed confirmations are stored
 * just like clients, so they stand for the object's lifetime, while an error returned by make is
 * not stored and the next call tries again.
 */
#include "logs/sync/clients.hpp"

#include <nlohmann/json.hpp>

#include "api/errors.hpp"
#include "auth/token.hpp"
#include "logs/sync/row.hpp"

namespace velmora::logs {

Result<bool> default_unconfirmed(const ExpectedDefault& expected, std::string_view api_url, std::string_view token,
                                 const api::Settings& settings) {
  switch (expected.kind) {
    case ExpectedDefault::Kind::None:
      return false;
    case ExpectedDefault::Kind::Conflicting:
      return true;
    case ExpectedDefault::Kind::Id:
      break;
  }
  api::Client client(api_url, settings);
  client.set_token(std::string(token));
  const auto response = client.send(client.get("/v1/me"));
  if (!response) return std::unexpected(response.error());
  if (response->body_failure) return std::unexpected(api::unreachable(response->body_failure->description));
  // These answers say nothing about which workspace the token belongs to, so they are errors. A
  // 401 goes on to the body check and, without a workspace id, counts as unconfirmed.
  if (response->status >= 500 || response->status == 429) {
    return std::unexpected(api::api_error(response->status, response->body));
  }
  const auto me = api::read_json(*response);
  if (!me || !me->is_object()) return true;
  const auto workspace = me->find("workspace");
  if (workspace == me->end() || !workspace->is_object()) return true;
  const auto id = workspace->find("id");
  return id == workspace->end() || !id->is_string() || id->get_ref<const std::string&>() != expected.id;
}

Clients::Clients(std::string api_url, ExpectedDefault expected, auth::Sources sources, api::Settings settings)
    : api_url_(std::move(api_url)),
      expected_(std::move(expected)),
      sources_(std::move(sources)),
      settings_(std::move(settings)) {}

Result<const Clients::Entry*> Clients::entry_for(const route::Destination& destination) {
  const std::string label = destination.label();
  if (const auto found = entries_.find(label); found != entries_.end()) return &found->second;
  auto made = make(destination);
  if (!made) return std::unexpected(made.error());
  // std::map nodes do not move, so a pointer handed out earlier stays valid while later
  // destinations are added.
  return &entries_.emplace(label, std::move(*made)).first->second;
}

Result<Clients::Entry> Clients::make(const route::Destination& destination) const {
  std::string token;
  if (destination.kind == route::Destination::Kind::Named) {
    const auto found = auth::workspace_token(api_url_, destination.text, sources_);
    // A lookup error becomes a held reason for this one workspace, where the default branch below
    // can return its error to the caller.
    if (!found) return Entry(std::string(kSkippedKeychainDenied));
    if (!*found) return Entry(std::string(kSkippedNoToken));
    token = **found;
  } else {
    auto found = auth::token_for(api_url_, sources_);
    if (!found) {
      if (found.error().kind() != CliError::Kind::NotLoggedIn) return std::unexpected(found.error());
      // With the keychain off (as the desktop app runs us) a missing default token only
      // holds those sessions; otherwise the user simply has not signed in.
      if (auth::keychain_gate(sources_.env)) return std::unexpected(found.error());
      return Entry(std::string(kSkippedNoToken));
    }
    token = std::move(*found);
    const auto unconfirmed = default_unconfirmed(expected_, api_url_, token, settings_);
    if (!unconfirmed) return Entry(Failed{unconfirmed.error().message()});
    if (*unconfirmed) return Entry(std::string(kSkippedDefaultMismatch));
  }
  api::Client client(api_url_, settings_);
  client.set_token(std::move(token));
  return Entry(std::move(client));
}

}  // namespace velmora::logs
