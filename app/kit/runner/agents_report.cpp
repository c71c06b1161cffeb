/*
 * Decodes the agents' JSON through a reader whose finish() yields either the filled struct or the
 * error, then answers questions about single agents from the decoded list.
 */
#include "kit/runner/agents_report.hpp"
#include "kit/json/read.hpp"

#include "kit/json/read_map.hpp"

namespace velmora::kit::runner {

QString AgentStatus::summary() const {
  // The order matters: `found` false wins over a sign-in, so an entry with `logged_in` true still
  // reads "Not installed".
  if (!found) return QStringLiteral("Not installed");
  if (!loggedIn) return QStringLiteral("Not signed in");
  if (login && !login->isEmpty()) return QStringLiteral("Signed in") + QString::fromUtf8(" \u00B7 ") + *login;
  return QStringLiteral("Signed in");
}

json::Decoded<AgentStatus> AgentStatus::fromJson(const nlohmann::json& value) {
  json::ObjectReader r(value);
  AgentStatus s;
  s.agent = r.required<QString>("agent");
  s.path = r.optional<QString>("path");  // read first: the default of "found" follows it
  // A path alone makes `found` true, but an explicit false stands even beside a path.
  s.found = r.valueOr<bool>("found", s.path.has_value());
  s.version = r.optional<QString>("version");
  s.loggedIn = r.valueOr<bool>("logged_in", false);
  s.login = r.optional<QString>("login");
  return r.finish(std::move(s));
}

json::Decoded<AgentsReport> AgentsReport::fromJson(const nlohmann::json& value) {
  json::ObjectReader r(value);
  AgentsReport report;
  report.agents = r.required<std::vector<AgentStatus>>("agents");
  return r.finish(std::move(report));
}

json::Decoded<AgentsReport> AgentsReport::parse(const QByteArray& standardOutput) {
  return json::decodeDocument<AgentsReport>(standardOutput);
}

std::optional<AgentStatus> AgentsReport::status(RunnerAgent agent) const {
  const QString id = runnerAgentId(agent);
  for (const AgentStatus& entry : agents) {
    // Ids are compared exactly, case included: an entry named `Claude` is not found under
    // `claude`.
    if (entry.agent == id) return entry;
  }
  return std::nullopt;
}

}  // namespace velmora::kit::runner
