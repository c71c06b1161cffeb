/*
 * Decodes a usage reply with its days and totals, and converts its integer amounts to dollars and
 * its day text to a date. Missing counters become zero, whereas missing money amounts stay none,
 * so an unknown cost is not mistaken for zero. The dollar methods build on each other:
 * budgetFraction divides the results of the other two and gives none when either is none.
 */
#include "kit/api/records/usage.hpp"

#include <QDate>

#include "kit/api/decode.hpp"
#include "kit/json/read.hpp"

namespace velmora::kit::api {

using json::ObjectReader;

std::optional<QDateTime> Usage::Day::date() const {
  // The fixed pattern yyyy-MM-dd, read in UTC whatever the user's zone.
  if (day.size() != 10 || day[4] != u'-' || day[7] != u'-') return std::nullopt;
  // Positions 4 and 7 hold the dashes; the length check above makes these indexes valid.
  for (const int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    // isDigit also accepts digits of other scripts, so the bound keeps only ASCII ones.
    if (!day[i].isDigit() || day[i].unicode() > 0x7f) return std::nullopt;
  }
  // "2024-02-29" becomes 2024, 2 and 29; "2023-02-29" has the right shape but fails isValid.
  const QDate date(day.left(4).toInt(), day.mid(5, 2).toInt(), day.mid(8, 2).toInt());
  if (!date.isValid()) return std::nullopt;
  return QDateTime(date, QTime(0, 0), Qt::UTC);
}

// valueOr replaces a missing or null counter; a wrong type such as "1" still fails the day.
json::Decoded<Usage::Day> Usage::Day::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(Day{
      .day = r.required<QString>("day"),
      .modelRequests = r.valueOr<std::int64_t>("model_requests", 0),
      .promptTokens = r.valueOr<std::int64_t>("prompt_tokens", 0),
      .completionTokens = r.valueOr<std::int64_t>("completion_tokens", 0),
      .d1Queries = r.valueOr<std::int64_t>("d1_queries", 0),
      .emailsSent = r.valueOr<std::int64_t>("emails_sent", 0),
  });
}

json::Decoded<Usage::Totals> Usage::Totals::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(Totals{
      .modelRequests = r.valueOr<std::int64_t>("model_requests", 0),
      .promptTokens = r.valueOr<std::int64_t>("prompt_tokens", 0),
      .completionTokens = r.valueOr<std::int64_t>("completion_tokens", 0),
      .emailsSent = r.valueOr<std::int64_t>("emails_sent", 0),
      .modelUsdMicros = r.optional<std::int64_t>("model_usd_micros"),
      .emailUsdMicros = r.optional<std::int64_t>("email_usd_micros"),
  });
}

std::optional<double> Usage::monthToDateUSD() const {
  if (!monthToDateUsdMicros) return std::nullopt;
  return static_cast<double>(*monthToDateUsdMicros) / 1'000'000.0;
}

std::optional<double> Usage::budgetUSD() const {
  if (!budgetCents) return std::nullopt;
  return static_cast<double>(*budgetCents) / 100.0;
}

std::optional<double> Usage::budgetFraction() const {
  const auto spent = monthToDateUSD();
  const auto budget = budgetUSD();
  // Ruling out a zero budget prevents a division by zero. The result is not capped: 150 dollars of
  // 100 gives 1.5.
  if (!spent || !budget || *budget <= 0) return std::nullopt;
  return *spent / *budget;
}

json::Decoded<Usage> Usage::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(Usage{
      .workspaceId = r.optional<QString>("workspace_id"),
      .days = r.required<std::vector<Day>>("days"),
      .totals = r.optional<Totals>("totals"),
      .monthToDateUsdMicros = r.optional<std::int64_t>("month_to_date_usd_micros"),
      .budgetCents = r.optional<std::int64_t>("budget_cents"),
      .status = r.optional<QString>("status"),
  });
}

// The replies these records come in.
template Result<Usage> APIClient::decode<Usage>(const QByteArray&);

}  // namespace velmora::kit::api
