#include "apps/apps.hpp"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "apps/render.hpp"
#include "apps/request.hpp"
#include "auth/client.hpp"
#include "overloaded.hpp"
#include "out.hpp"
#include "text/emit.hpp"

namespace velmora::apps {
Result<> apps(const api::Client& client, bool json, const AppsCommand& command) {
  const AppsRequest request = request_for(command);
  auto reply = client.send_json(request.method, request.path, request.body);
  if (!reply) return std::unexpected(reply.error());
  const auto text = std::visit(
      Overloaded{
          [&](const Issue&) { return issued_text(*reply); },
          [&](const List&) { return listed_text(*reply); },
          [&](const Revoke& c) { return revoked_text(*reply, c); },
          [&](const Export&) { return pretty_text(*reply); },
          [&](const Forget& c) { return forgotten_text(*reply, c); },
      },
      command);
  // An export is a document: the same indented JSON in both modes.
  const bool is_export = std::holds_alternative<Export>(command);
  Out{json && !is_export}.json_or(*reply, [&] { is_export ? emit(stdout, text) : emit_printable(stdout, text); });
  return {};
}

Result<> run(std::string_view api_url, const std::optional<std::string>& workspace, const AppsCommand& command,
             bool json) {
  auto client = workspace_client(api_url, workspace);
  if (!client) return std::unexpected(client.error());
  return apps(*client, json, command);
}

}  // namespace velmora::apps
