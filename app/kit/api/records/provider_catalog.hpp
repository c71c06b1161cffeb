/*
 * Declares the catalogue of model providers as two lists that share one provider type, each
 * provider with its optional connection settings and variables. The lists may overlap by id, and
 * all() merges them without repeating a built-in provider.
 */
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "kit/json/decoded.hpp"

namespace velmora::kit::api {

struct ProviderCatalog {
  struct Provider {
    struct Variable {
      QString name;
      std::optional<QString> label;
      std::optional<QString> placeholder;

      static constexpr const char* wireName = "Variable";
      static json::Decoded<Variable> fromJson(const nlohmann::json& value);
      friend bool operator==(const Variable&, const Variable&) = default;
    };

    QString id;
    QString name;
    std::optional<QString> baseUrl;
    std::optional<QString> auth;
    std::optional<QString> wire;
    std::optional<QString> site;
    // None when the reply leaves the member out, which differs from an empty list and counts as a
    // difference in comparisons.
    std::optional<std::vector<Variable>> variables;

    static constexpr const char* wireName = "Provider";
    static json::Decoded<Provider> fromJson(const nlohmann::json& value);
    friend bool operator==(const Provider&, const Provider&) = default;
  };

  // Wins over an entry in providers with the same id, and its order is the order shown.
  std::vector<Provider> builtin;
  std::vector<Provider> providers;

  // The built-in providers, then the others whose id no built-in one has, by name in the
  // user's locale ignoring case (stable).
  std::vector<Provider> all() const;

  static constexpr const char* wireName = "ProviderCatalog";
  static json::Decoded<ProviderCatalog> fromJson(const nlohmann::json& value);
  friend bool operator==(const ProviderCatalog&, const ProviderCatalog&) = default;
};

}  // namespace velmora::kit::api
