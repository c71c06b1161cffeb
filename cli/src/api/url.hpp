#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the client needs to know about an address before it sends anything there.
namespace velmora::api {

// Scheme, host and port, lower-case, the port filled in from the scheme when absent.
struct Origin {
  std::string scheme;
  std::string host;
  std::string port;

  friend bool operator==(const Origin&, const Origin&) = default;
};

// The origin as the transfer reads the address (without a scheme it is http); none when
// the address does not parse.
std::optional<Origin> origin_of(std::string_view url);

// 127.0.0.0/8, ::1 or "localhost".
bool is_loopback_host(std::string_view host);

// Plain http to a loopback host: reached directly, never through a proxy.
bool is_plain_loopback(std::string_view url);

// Whether a bearer token may travel to `url`: https, or http to a loopback host.
bool token_may_go_to(std::string_view url);

// The address with any "user:password@" before its host left out, for messages.
std::string without_userinfo(std::string_view url);

}  // namespace velmora::api
