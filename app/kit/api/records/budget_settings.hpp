#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

#include "kit/json/decoded.hpp"

namespace velmora::kit::api {

// The workspace's limits and switches. Tolerant: each field falls back on its own when
// it cannot be read; only a reply that is not an object fails.
struct BudgetSettings {
  struct Entry {
    std::optional<std::int64_t> number;  // "value" when it is an integer
    std::optional<bool> flag;            // "value" when it is true or false
    QString source = QStringLiteral("default");
    std::optional<std::int64_t> inheritedNumber;

    bool isWorkspaceSetting() const { return source == u"workspace"; }

    static constexpr const char* wireName = "Entry";
    static json::Decoded<Entry> fromJson(const nlohmann::json& value);
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  struct UsageSoFar {
    std::optional<std::int64_t> compileTokensToday;
    std::optional<std::int64_t> compileTokensMonth;
    std::optional<std::int64_t> spendMonthUsdMicros;

    static constexpr const char* wireName = "UsageSoFar";
    static json::Decoded<UsageSoFar> fromJson(const nlohmann::json& value);
    friend bool operator==(const UsageSoFar&, const UsageSoFar&) = default;
  };

  using Section = std::map<QString, Entry>;

  bool editable = false;
  std::optional<QString> role;
  std::map<QString, Section> settings;
  std::optional<UsageSoFar> usage;

  const Entry* entry(const QString& section, const QString& key) const;
  bool compilerPaused() const;

  static constexpr const char* wireName = "BudgetSettings";
  static json::Decoded<BudgetSettings> fromJson(const nlohmann::json& value);
  friend bool operator==(const BudgetSettings&, const BudgetSettings&) = default;
};

}  // namespace velmora::kit::api
