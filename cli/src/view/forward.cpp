/*
 * Turns one API read into a reply in three steps: the allowlist check, a single upstream fetch,
 * and translation of its outcome.
 */
#include "view/forward.hpp"

#include <string>

#include <nlohmann/json.hpp>

#include "view/allowlist.hpp"

namespace velmora::view {

Reply forward(const Upstream& upstream, std::string_view path, std::string_view query) {
  if (!may_forward(path, query)) return Reply::text(404, "not found");
  std::string target(path);
  if (!query.empty()) (target += '?') += query;

  auto answer = upstream.fetch(target);
  if (!answer) return Reply::json(502, nlohmann::json{{"error", answer.error().message()}});
  if (answer->status == 401) return Reply::json(401, nlohmann::json{{"error", "not signed in: run `velmora login`"}});
  // Other statuses and bodies pass through unchanged, labelled as JSON whatever the body holds.
  return Reply{answer->status, "application/json; charset=utf-8", std::move(answer->body), std::nullopt};
}

}  // namespace velmora::view
