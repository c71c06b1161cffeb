#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "api/client.hpp"
#include "auth/keychain.hpp"
#include "error.hpp"
#include "logs/route/destination.hpp"
#include "logs/sync/routing.hpp"

namespace velmora::logs {

// True when the default sign-in is not the expected default workspace (another one, or an
// answer that names none). A call the service could not answer (no connection, a timeout,
// a busy or failing service) tells neither: that is the error.
Result<bool> default_unconfirmed(const ExpectedDefault& expected, std::string_view api_url, std::string_view token,
                                 const api::Settings& settings = {});

// One API client per destination workspace, each with that workspace's token, made on
// first use and kept for the run; a destination without a usable sign-in keeps the
// reason its sessions are held instead.
class Clients {
 public:
  // Why every session of the destination fails this run, to go again on the next.
  struct Failed {
    std::string reason;
  };
  // A client, the held reason of the destination's sessions, or their failure.
  using Entry = std::variant<api::Client, std::string, Failed>;

  // Every client is made with `settings`.
  Clients(std::string api_url, ExpectedDefault expected, auth::Sources sources = auth::system_sources(),
          api::Settings settings = {});

  // The entry of a default or named destination. Fails only when the default token is
  // missing while the keychain could have held it, or the lookup itself fails.
  Result<const Entry*> entry_for(const route::Destination& destination);

 private:
  Result<Entry> make(const route::Destination& destination) const;

  std::string api_url_;
  ExpectedDefault expected_;
  auth::Sources sources_;
  api::Settings settings_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace velmora::logs
