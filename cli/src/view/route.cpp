/*
 * Decides the reply to one parsed request without touching the socket. The target is split at the
 * first "?", the token is cut from the front of the path, and what remains selects the forwarder,
 * the page or a file. Names outside the file table either redirect to the API address or give the
 * same 404 as a wrong token.
 */
#include "view/route.hpp"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "view/allowlist.hpp"
#include "text/ascii.hpp"
#include "view/files.hpp"
#include "view/forward.hpp"
#include "view/page.hpp"
#include "view/token.hpp"

namespace velmora::view {
namespace {

Reply not_found() { return Reply::text(404, "not found"); }

// The port must be present and match; only letter case is ignored, so "LocalHost:4242" passes for
// port 4242.
bool names_this_server(const std::optional<std::string>& host, std::uint16_t port) {
  if (!host) return false;
  const std::string lowered = lower_ascii(*host);
  return lowered == fmt::format("127.0.0.1:{}", port) || lowered == fmt::format("localhost:{}", port);
}

// Empty pieces count as bad too, so "a//b" and "a/" are refused along with "a/../b".
bool has_bad_piece(std::string_view name) {
  while (true) {
    const auto slash = name.find('/');
    const std::string_view piece = name.substr(0, slash);
    if (piece.empty() || piece == "." || piece == "..") return true;
    if (slash == std::string_view::npos) return false;
    name.remove_prefix(slash + 1);
  }
}

// A page of the web application that the viewer does not carry.
bool web_app_page(std::string_view name) {
  return name.ends_with(".html") && std::ranges::all_of(name, [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
         });
}

Reply file_or_redirect(const Server& server, std::string_view name, std::string_view query) {
  if (has_bad_piece(name)) return not_found();
  // The table comes before the redirect, so an embedded .html file is served here and its query is
  // ignored.
  if (const WebFile* file = find_file(server.files, name)) {
    return Reply{200, std::string(content_type_for(name)), std::string(file->data), std::nullopt};
  }
  if (!web_app_page(name)) return not_found();
  // A query that is not plain is dropped whole and the redirect still happens.
  const std::string kept = !query.empty() && plain_query(query) ? fmt::format("?{}", query) : "";
  return Reply::redirect(fmt::format("{}/{}{}", server.api, name, kept));
}

}  // namespace

// Dereferences upstream, so a server that receives /v1 requests must have one.
Reply Server::proxy(std::string_view path, std::string_view query) const { return forward(*upstream, path, query); }

Reply answer(const Server& server, const Head& head) {
  if (!names_this_server(head.host, server.port)) {
    return Reply::text(403, "forbidden: the Host header must name this server");
  }
  if (head.method != "GET") return Reply::text(405, "method not allowed");

  const std::string_view target = head.target;
  const auto question = target.find('?');
  const std::string_view path = target.substr(0, question);
  const std::string_view query = question == std::string_view::npos ? std::string_view{} : target.substr(question + 1);

  // The slash plus the token: 65 for a token of 64 characters.
  const std::size_t token_end = 1 + server.token.size();
  // The length test comes first, since it keeps front() and the token's substr within the path.
  if (path.size() < token_end || path.front() != '/' || !same_token(path.substr(1, server.token.size()), server.token)) {
    return not_found();
  }
  std::string_view rest = path.substr(token_end);
  // Refuses a path where more characters follow the token directly, such as "/<token>x".
  if (!rest.empty() && rest.front() != '/') return not_found();
  if (rest.empty()) rest = "/";

  if (rest == "/v1" || rest.starts_with("/v1/")) return server.proxy(rest, query);

  // Extra leading slashes are skipped, so "///brain.html" still names the page; slashes further in
  // are left for has_bad_piece.
  const auto first = rest.find_first_not_of('/');
  const std::string_view name = first == std::string_view::npos ? std::string_view{} : rest.substr(first);
  if (name.empty() || name == "brain.html") return page_answer(server.files, server.token);
  return file_or_redirect(server, name, query);
}

}  // namespace velmora::view
