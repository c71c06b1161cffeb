#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "kit/api/records/budget_settings.hpp"
#include "kit/api/records/usage.hpp"

// What the Usage page shows of the two answers, already in the user's notation.
namespace velmora::kit::usage {

struct UsageTile {
  QString title;
  QString value;
  friend bool operator==(const UsageTile&, const UsageTile&) = default;
};
// Model requests, prompt and completion tokens, emails sent and model cost.
std::vector<UsageTile> usageTiles(const api::Usage& usage, const QLocale& locale);

struct BudgetCard {
  bool over = false;
  std::optional<double> fraction;  // the bar: spend over a budget above zero, at most 1
  QString line;                    // "$12.34 spent of $100.00 budget"
  friend bool operator==(const BudgetCard&, const BudgetCard&) = default;
};
// None without a month-to-date spend.
std::optional<BudgetCard> budgetCard(const api::Usage& usage, const QLocale& locale);

struct LimitRow {
  QString label;
  QString value;
  QString tag;  // "workspace" or "default"
  friend bool operator==(const LimitRow&, const LimitRow&) = default;
};
// The limits that are set, in a fixed order; the rest are left out.
std::vector<LimitRow> limitRows(const api::BudgetSettings& limits, const QLocale& locale);

// The days of the answer placed on a calendar: a day's slot is its distance in days from the
// earliest day. Days whose text is not a date are left out: at year 1 they would squeeze
// every real bar into one pixel.
struct UsageBar {
  QString day;
  qint64 slot = 0;
  std::int64_t requests = 0;
  std::int64_t prompt = 0;
  std::int64_t completion = 0;
};
struct UsageChart {
  QDate first;
  qint64 span = 0;  // days from the earliest to the latest, both included
  std::vector<UsageBar> bars;
  // Some day counts above zero: a chart without is drawn as a sentence, not as bare axes.
  bool anyRequests = false;
  bool anyTokens = false;
  std::vector<std::int64_t> requestTicks;
  std::vector<std::int64_t> tokenTicks;
  std::vector<QDate> dayTicks;
};
UsageChart usageChart(const api::Usage& usage);

}  // namespace velmora::kit::usage
