/*
 * Holds the token list reply and its summaries, which are identified by prefix, with helpers that
 * derive a date and a label from optional fields.
 */
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

#include "kit/json/decoded.hpp"

namespace velmora::kit::api {

struct TokenSummary {
  QString prefix;
  QString name;
  // None and an empty list differ: only none reads as full access in scopeLabel.
  std::optional<std::vector<QString>> scopes;
  std::optional<QString> createdAt;

  const QString& id() const { return prefix; }
  std::optional<QDateTime> createdDate() const;
  QString scopeLabel() const;  // "Full access" without scopes, else the scopes joined

  static constexpr const char* wireName = "TokenSummary";
  static json::Decoded<TokenSummary> fromJson(const nlohmann::json& value);
  friend bool operator==(const TokenSummary&, const TokenSummary&) = default;
};

struct TokensEnvelope {
  std::vector<TokenSummary> tokens;

  static constexpr const char* wireName = "TokensEnvelope";
  static json::Decoded<TokensEnvelope> fromJson(const nlohmann::json& value);
};

}  // namespace velmora::kit::api
