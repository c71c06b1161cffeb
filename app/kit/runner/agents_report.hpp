#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

#include "kit/json/decoded.hpp"
#include "kit/runner/runner_agent.hpp"

// The app's reading of `velmora --json jobs agents`: is each agent installed and signed in.
namespace velmora::kit::runner {

struct AgentStatus {
  static constexpr const char* wireName = "AgentStatus";
  QString agent;
  bool found = false;  // defaults to whether a path was given
  std::optional<QString> path;
  std::optional<QString> version;
  bool loggedIn = false;
  std::optional<QString> login;

  std::optional<RunnerAgent> runnerAgent() const { return runnerAgentFromId(agent); }
  // "Not installed", "Not signed in" or "Signed in" (with " · " and the login).
  QString summary() const;
  static json::Decoded<AgentStatus> fromJson(const nlohmann::json& value);
  bool operator==(const AgentStatus&) const = default;
};

struct AgentsReport {
  static constexpr const char* wireName = "AgentsReport";
  std::vector<AgentStatus> agents;

  // The whole standard output as one JSON document.
  static json::Decoded<AgentsReport> parse(const QByteArray& standardOutput);
  // The first entry for the agent.
  std::optional<AgentStatus> status(RunnerAgent agent) const;
  static json::Decoded<AgentsReport> fromJson(const nlohmann::json& value);
  bool operator==(const AgentsReport&) const = default;
};

}  // namespace velmora::kit::runner
