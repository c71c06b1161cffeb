#include "api/url.hpp"

#include <arpa/inet.h>
#include <memory>

#include "api/curl_library.hpp"
#include "text/ascii.hpp"

namespace velmora::api {
namespace {

std::optional<std::string> url_part(const CurlLibrary& curl, CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* value = nullptr;
  if (curl.url_get(url, part, &value, flags) != CURLUE_OK || value == nullptr) return std::nullopt;
  std::string result(value);
  curl.free(value);
  return result;
}

}  // namespace

std::optional<Origin> origin_of(std::string_view url) {
  // Parsed by the same code that will connect, so the check and the transfer agree on the
  // host; without libcurl nothing parses, and no token goes anywhere.
  const auto& library = curl_library();
  if (!library) return std::nullopt;
  const CurlLibrary& curl = *library;
  const auto cleanup = [&curl](CURLU* u) { curl.url_cleanup(u); };
  std::unique_ptr<CURLU, decltype(cleanup)> parsed(curl.url(), cleanup);
  const std::string text(url);
  if (!parsed || curl.url_set(parsed.get(), CURLUPART_URL, text.c_str(),
                              CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  auto scheme = url_part(curl, parsed.get(), CURLUPART_SCHEME);
  auto host = url_part(curl, parsed.get(), CURLUPART_HOST);
  auto port = url_part(curl, parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host) return std::nullopt;
  return Origin{lower_ascii(std::move(*scheme)), lower_ascii(std::move(*host)), port.value_or("")};
}

bool is_loopback_host(std::string_view given) {
  const std::string host = lower_ascii(given);
  if (host == "localhost" || host == "[::1]") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return false;
}

bool is_plain_loopback(std::string_view url) {
  const auto origin = origin_of(url);
  return origin && origin->scheme == "http" && is_loopback_host(origin->host);
}

bool token_may_go_to(std::string_view url) {
  const auto origin = origin_of(url);
  return origin && (origin->scheme == "https" || is_plain_loopback(url));
}

std::string without_userinfo(std::string_view url) {
  const std::size_t scheme_end = url.find("://");
  const std::size_t authority = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
  const std::size_t authority_end = std::min(url.find_first_of("/?#", authority), url.size());
  const std::size_t at = url.substr(0, authority_end).rfind('@');
  if (at == std::string_view::npos || at < authority) return std::string(url);
  return std::string(url.substr(0, authority)) + std::string(url.substr(at + 1));
}

}  // namespace velmora::api
