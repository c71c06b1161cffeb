#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "kit/json/decoded.hpp"

namespace velmora::kit::runner {

// One registration of a local job runner, as the service keeps it. The times stay texts.
struct RunnerConnection {
  static constexpr const char* wireName = "RunnerConnection";

  QString role;
  QString kind = QStringLiteral("local_runner");
  QString agent;
  QString model;
  std::optional<QString> settings;
  std::optional<QString> updatedAt;
  std::optional<QString> lastSeenAt;

  static json::Decoded<RunnerConnection> fromJson(const nlohmann::json& value);
  bool operator==(const RunnerConnection&) const = default;
};

// The reply of the listing.
struct RunnersEnvelope {
  static constexpr const char* wireName = "RunnersEnvelope";
  std::vector<RunnerConnection> runners;
  static json::Decoded<RunnersEnvelope> fromJson(const nlohmann::json& value);
};

}  // namespace velmora::kit::runner
