/*
 * Declares the usage reply: counters per day, optional totals, and an optional monthly spend and
 * budget. Amounts are stored as integers and turned into dollars only by the accessors. Whether
 * the budget is exceeded is read from the reply's status, not computed from the amounts.
 */
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/json/decoded.hpp"

namespace velmora::kit::api {

// Daily usage; strict: any wrong type fails the whole reply. Money in integers
// (micros of a dollar, budget in cents).
struct Usage {
  // Decoding requires only the day text; the zero defaults also let code build a Day from that
  // text alone.
  struct Day {
    QString day;  // yyyy-MM-dd
    std::int64_t modelRequests = 0;
    std::int64_t promptTokens = 0;
    std::int64_t completionTokens = 0;
    std::int64_t d1Queries = 0;
    std::int64_t emailsSent = 0;

    const QString& id() const { return day; }
    std::optional<QDateTime> date() const;  // the day's start in UTC

    static constexpr const char* wireName = "Day";
    static json::Decoded<Day> fromJson(const nlohmann::json& value);
    friend bool operator==(const Day&, const Day&) = default;
  };

  struct Totals {
    std::int64_t modelRequests = 0;
    std::int64_t promptTokens = 0;
    std::int64_t completionTokens = 0;
    std::int64_t emailsSent = 0;
    // Optional, unlike the counters, so that a missing cost stays distinct from a cost of zero.
    std::optional<std::int64_t> modelUsdMicros;
    std::optional<std::int64_t> emailUsdMicros;

    static constexpr const char* wireName = "Totals";
    static json::Decoded<Totals> fromJson(const nlohmann::json& value);
    friend bool operator==(const Totals&, const Totals&) = default;
  };

  std::optional<QString> workspaceId;
  std::vector<Day> days;
  std::optional<Totals> totals;
  std::optional<std::int64_t> monthToDateUsdMicros;
  std::optional<std::int64_t> budgetCents;
  std::optional<QString> status;

  std::optional<double> monthToDateUSD() const;
  std::optional<double> budgetUSD() const;
  std::optional<double> budgetFraction() const;
  // Matches the exact text "over"; "OVER" or no status gives false.
  bool isOverBudget() const { return status == QStringLiteral("over"); }

  static constexpr const char* wireName = "Usage";
  static json::Decoded<Usage> fromJson(const nlohmann::json& value);
  friend bool operator==(const Usage&, const Usage&) = default;
};

}  // namespace velmora::kit::api
