/*
 * Makes replies of the viewer's common kinds and turns a reply's fields into the HTTP head. The
 * factories fix the content type, and reply_head derives the length, the optional headers and the
 * reason phrase from the finished reply. The body is not part of the head, so it has to be sent
 * right after it.
 */
#include "view/reply.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "json/write.hpp"
#include "view/web_files.hpp"

namespace velmora::view {

Reply Reply::json(std::uint16_t status, const nlohmann::json& value) {
  return Reply{status, "application/json; charset=utf-8", velmora::json::compact(value), std::nullopt};
}

Reply Reply::text(std::uint16_t status, std::string_view message) {
  return Reply{status, "text/plain; charset=utf-8", std::string(message), std::nullopt};
}

Reply Reply::redirect(std::string location) {
  // The body stays empty, which gives Content-Length: 0.
  return Reply{302, "text/plain; charset=utf-8", {}, std::move(location)};
}

std::string_view reason_phrase(std::uint16_t status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Error";
  }
}

std::string reply_head(const Reply& reply) {
  // The length counts bytes, not characters: a body of "é" in UTF-8 counts as 2.
  std::string head = fmt::format("HTTP/1.1 {} {}\r\nContent-Type: {}\r\nContent-Length: {}\r\n", reply.status,
                                 reason_phrase(reply.status), reply.content_type, reply.body.size());
  // The location is written unescaped, so callers must pass one without line breaks.
  if (reply.location) head += fmt::format("Location: {}\r\n", *reply.location);
  // A prefix test, because the type also carries "; charset=utf-8".
  if (reply.content_type.starts_with("text/html")) {
    head += fmt::format("Content-Security-Policy: {}\r\n", page_security_policy());
  }
  head +=
      "Cache-Control: no-store\r\n"
      "Referrer-Policy: no-referrer\r\n"
      "X-Content-Type-Options: nosniff\r\n"
      "X-Frame-Options: DENY\r\n"
      "Cross-Origin-Resource-Policy: same-origin\r\n"
      "Connection: close\r\n"
      "\r\n";
  return head;
}

}  // namespace velmora::view
