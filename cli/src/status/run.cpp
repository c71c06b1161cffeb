/*
 * Fetches the queue, dreaming and apps documents one after another through one client, builds the
 * report and prints it. The first failed request ends the run before output starts, so a partial
 * report is not printed. `command` wraps `run` and turns its answer into an exit status.
 */
#include "status/run.hpp"

#include <fmt/format.h>

#include <cstdio>

#include "api/encode.hpp"
#include "auth/client.hpp"
#include "out.hpp"
#include "status/report.hpp"
#include "text/emit.hpp"

namespace velmora::status {

Result<bool> run(std::string_view api_url, const StatusArgs& args, bool json) {
  auto client = workspace_client(api_url, args.workspace);
  if (!client) return std::unexpected(client.error());
  std::string queue_path = fmt::format("/v1/coding-agents/queue?limit={}", kQueueLimit);
  if (args.source) queue_path += "&source=" + api::encode_segment(*args.source);

  auto queue = client->send_json("GET", queue_path, std::nullopt);
  if (!queue) return std::unexpected(queue.error());
  auto dreaming = client->send_json("GET", "/v1/dreaming", std::nullopt);
  if (!dreaming) return std::unexpected(dreaming.error());
  // The one request for which a refusal is not an error: it gives an empty optional, which the
  // report shows as owner only.
  auto apps = client->get_json_unless_forbidden("/v1/apps");
  if (!apps) return std::unexpected(apps.error());

  const Report report = Report::from(args.workspace, std::move(*queue), std::move(*dreaming), std::move(*apps));
  Out{json}.json_or(report.to_json(), [&] { emit_printable(stdout, report.text()); });
  std::fflush(stdout);
  return !report.problems.empty();
}

Result<int> command(std::string_view api_url, const StatusArgs& args, bool json) {
  auto needs_attention = run(api_url, args, json);
  if (!needs_attention) {
    // Other errors pass through unchanged. `NotLoggedIn` is rebuilt from its message alone, so its
    // own kind does not reach the dispatcher.
    if (needs_attention.error().kind() != CliError::Kind::NotLoggedIn) return std::unexpected(needs_attention.error());
    return err(needs_attention.error().message());
  }
  return *needs_attention ? 2 : 0;
}

}  // namespace velmora::status
