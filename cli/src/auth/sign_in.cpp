/*
 * Runs the device sign-in and the sign-out. Login first checks that the connection may carry a
 * token and asks the store whether it can keep one, then requests a device code, prompts the user,
 * polls for the token and stores it. Logout removes the item that login wrote. Each failing step
 * ends the run, and the success line is printed only after the keychain step went through.
 */
#include "auth/sign_in.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "auth/token.hpp"
#include "json/write.hpp"
#include "text/printable.hpp"

namespace velmora::auth {
namespace {

using std::chrono::seconds;

constexpr seconds kMinInterval{5};
constexpr seconds kSlowDownStep{5};
constexpr seconds kDefaultLifetime{600};
// One day, the ceiling for both the code lifetime and the poll interval.
constexpr seconds kMaxLifetime{86'400};

// The device-authorization reply, as far as sign-in reads it.
struct DeviceCode {
  std::string device_code;
  std::string user_code;
  std::string verification_uri;
  std::optional<std::string> verification_uri_complete;
  seconds interval = kMinInterval;
  seconds lifetime = kDefaultLifetime;
};

std::optional<std::string> string_member(const nlohmann::json& reply, const char* name) {
  // A reply that is not an object, such as an array, counts as one without the member.
  const auto it = reply.is_object() ? reply.find(name) : reply.end();
  if (it == reply.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<std::uint64_t> non_negative_integer(const nlohmann::json& reply, const char* name) {
  const auto it = reply.is_object() ? reply.find(name) : reply.end();
  // A fraction such as 2.5 is not an integer, so it is treated as absent and the caller keeps its
  // default.
  if (it == reply.end() || !it->is_number_integer()) return std::nullopt;
  // Read as unsigned first, because a value above the signed 64-bit maximum would not survive the
  // signed read below.
  if (it->is_number_unsigned()) return it->get<std::uint64_t>();
  const auto value = it->get<std::int64_t>();
  if (value < 0) return std::nullopt;
  return static_cast<std::uint64_t>(value);
}

Result<DeviceCode> read_device_code(const nlohmann::json& reply) {
  DeviceCode code;
  // Checked in this order, and the first one missing is named: a reply without all three reports
  // device_code.
  const std::pair<const char*, std::string*> required[] = {
      {"device_code", &code.device_code},
      {"user_code", &code.user_code},
      {"verification_uri", &code.verification_uri},
  };
  for (const auto& [name, field] : required) {
    auto value = string_member(reply, name);
    if (!value) return err(fmt::format("the server's device response had no {}", name));
    *field = std::move(*value);
  }
  code.verification_uri_complete = string_member(reply, "verification_uri_complete");
  if (auto interval = non_negative_integer(reply, "interval")) {
    // No wait outlasts the longest code lifetime, so a larger interval changes nothing;
    // capped, it cannot overflow into a negative wait (polling without pause).
    code.interval = seconds(std::clamp<std::uint64_t>(*interval, kMinInterval.count(), kMaxLifetime.count()));
  }
  // Only an upper bound applies: 999999 becomes 86400, while 0 stays 0 and makes the code expire
  // before the first poll.
  if (auto lifetime = non_negative_integer(reply, "expires_in")) {
    code.lifetime = seconds(std::min<std::uint64_t>(*lifetime, kMaxLifetime.count()));
  }
  return code;
}

// The prompt goes to standard error: in JSON mode as one line the desktop app reads.
void prompt(const DeviceCode& code, const Out& out) {
  std::string line;
  if (out.json) {
    // The complete address starts as null, so the line has the same three members whether or not
    // the server sent one.
    nlohmann::json value = {
        {"user_code", code.user_code},
        {"verification_uri", code.verification_uri},
        {"verification_uri_complete", nullptr},
    };
    if (code.verification_uri_complete) value["verification_uri_complete"] = *code.verification_uri_complete;
    line = json::compact(value);
  } else {
    line = fmt::format("Open {} and enter the code: {}",
                       printable(code.verification_uri_complete.value_or(code.verification_uri)),
                       printable(code.user_code));
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  // Flushed before polling starts, since the user must see the code while the wait runs.
  std::fflush(stderr);
}

// Polls until the user approves, the code expires or the service refuses.
Result<std::string> wait_for_token(const api::Client& client, const DeviceCode& code) {
  const api::Clock& clock = client.clock();
  // Fixed once, so slow_down answers lengthen the pauses but not the time allowed.
  const auto deadline = clock.now() + code.lifetime;
  auto interval = code.interval;
  for (;;) {
    const auto now = clock.now();
    if (now >= deadline) return err("the device code expired before it was approved");
    // The last wait is cut to the time left: with a lifetime of 12 s and an interval of 5 s the
    // sleeps are 5, 5 and 2, with a poll after each, and then the code has expired.
    clock.sleep(std::min<std::chrono::nanoseconds>(interval, deadline - now));
    auto poll = client.device_token(code.device_code);
    if (!poll) return std::unexpected(poll.error());
    if (auto* token = std::get_if<api::TokenPoll::Token>(&poll->state)) return std::move(token->access_token);
    // The longer interval holds for all later polls, so two slow_down answers take 5 s to 10 s and
    // then 15 s. A pending answer leaves it as it is.
    if (std::holds_alternative<api::TokenPoll::SlowDown>(poll->state)) interval += kSlowDownStep;
  }
}

}  // namespace

Result<> login(std::string_view api_url, const Out& out, TokenStore& store, api::Settings settings) {
  const api::Client client(api_url, std::move(settings));
  if (auto ready = api::http::ready(); !ready) return err(ready.error());
  // The token will come back over this connection, so it must be encrypted (or local).
  if (!api::token_may_go_to(client.base())) {
    return err(fmt::format(
        "refusing to sign in to {} over an unencrypted connection — use an https:// address for --api-url "
        "(plain http is allowed only for a loopback address)",
        api::without_userinfo(client.base())));
  }
  if (auto ready = store.reachable(); !ready) return ready;
  auto reply = client.device_authorize();
  if (!reply) return std::unexpected(reply.error());
  auto code = read_device_code(*reply);
  if (!code) return std::unexpected(code.error());
  prompt(*code, out);

  auto token = wait_for_token(client, *code);
  if (!token) return std::unexpected(token.error());
  // Rejected before the store is touched, so an empty answer cannot replace a token kept from an
  // earlier sign-in.
  if (token->empty()) return std::unexpected(CliError::api("the server issued an empty token — try `velmora login` again"));
  if (auto stored = store.set(user_key(api_url), *token); !stored) return stored;

  out.json_or(nlohmann::json{{"logged_in", true}}, [] { std::fputs("Logged in.\n", stdout); });
  return {};
}

Result<> logout(std::string_view api_url, const Out& out, const KeyringStore& store) {
  // The same key derivation as in login, so both address the same item for one API address.
  auto item = store.entry(user_key(api_url));
  if (!item) return std::unexpected(item.error());
  if (auto removed = item->remove(); !removed) return removed;
  out.json_or(nlohmann::json{{"logged_out", true}}, [] { std::fputs("Logged out.\n", stdout); });
  return {};
}

Result<> login(std::string_view api_url, const Out& out) {
  KeyringStore store;
  return login(api_url, out, store, api::Settings{});
}

Result<> logout(std::string_view api_url, const Out& out) { return logout(api_url, out, KeyringStore()); }

}  // namespace velmora::auth
