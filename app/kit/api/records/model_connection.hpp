#pragma once

#include <QtCore/qobjectdefs.h>
#include <QtQmlIntegration/qqmlintegration.h>
#include <QString>

#include <array>
#include <iosfwd>
#include <map>
#include <optional>
#include <vector>

#include "kit/json/decoded.hpp"

namespace velmora::kit::api {

// The roles a workspace connects a model for. The namespace carries the enum's meta-object
// (QML reads ModelRole.Main); one Q_NAMESPACE per namespace is all moc allows.
namespace ModelRoles {
Q_NAMESPACE
QML_NAMED_ELEMENT(ModelRole)

enum class ModelRole : int { Main, Triage, Research };
Q_ENUM_NS(ModelRole)

inline constexpr std::array<ModelRole, 3> allCases{ModelRole::Main, ModelRole::Triage, ModelRole::Research};
QString rawValue(ModelRole role);  // also the role's path segment, sent unescaped
QString title(ModelRole role);
std::optional<ModelRole> fromRawValue(const QString& text);  // exact raw values only
}  // namespace ModelRoles
using ModelRoles::ModelRole;

struct ModelConnection {
  QString role;
  QString provider;
  std::optional<QString> baseUrl;
  std::optional<QString> auth;
  std::optional<QString> wire;
  QString model;
  std::optional<QString> key;  // the server's display form of the stored key
  std::optional<QString> status;
  std::vector<QString> missing;
  std::optional<QString> contextSize;  // a JSON string, or an integer written in decimal
  std::optional<bool> fallbackToManaged;
  std::optional<QString> checkedAt;

  const QString& id() const { return role; }

  static constexpr const char* wireName = "ModelConnection";
  static json::Decoded<ModelConnection> fromJson(const nlohmann::json& value);
  friend bool operator==(const ModelConnection&, const ModelConnection&) = default;
};

// What the model editor sends to connect a model. Its printed form never shows the key.
struct ModelConnectRequest {
  QString provider;
  QString apiKey;
  QString model;
  bool fallbackToManaged = false;
  std::optional<QString> baseUrl;
  std::optional<std::map<QString, QString>> variables;
  std::optional<QString> wire;
  std::optional<QString> auth;

  ModelConnectRequest() = default;
  // Normalises: base URL trimmed of spaces and tabs and trailing "/"; variables only without
  // a base URL; wire and auth only for the "custom" provider.
  ModelConnectRequest(QString provider, QString apiKey, QString model, std::optional<QString> baseUrl = {},
                      std::optional<std::map<QString, QString>> variables = {}, std::optional<QString> wire = {},
                      std::optional<QString> auth = {});

  std::vector<QString> validationErrors() const;
  nlohmann::ordered_json toJson() const;  // declared order, absent members left out

  friend bool operator==(const ModelConnectRequest&, const ModelConnectRequest&) = default;
};

std::ostream& operator<<(std::ostream& out, const ModelConnectRequest& request);

}  // namespace velmora::kit::api
