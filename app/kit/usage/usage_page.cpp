/*
 * Turns a usage answer and a budget settings answer into values ready to draw: tiles, a budget
 * card, limit rows and a chart. The functions do not depend on one another; each reads its
 * arguments and returns a fresh value, with no shared state and no order of calls. Number
 * formatting is left to the design helpers and the locale passed in. What is decided here is how
 * an absent figure appears: as zero, as a dash, or by leaving out the card, row or bar.
 */
#include "kit/usage/usage_page.hpp"

#include <algorithm>

#include "kit/design/chart_ticks.hpp"
#include "kit/design/compact.hpp"
#include "kit/design/money.hpp"

namespace velmora::kit::usage {

namespace {

using Entry = api::BudgetSettings::Entry;

QString usageMoney(double dollars, const QLocale& locale) { return design::usd(dollars, locale); }

// A row of the limits card: the numbers in compact form, "used of limit" when a use is given.
std::optional<LimitRow> compactLimitRow(const Entry* entry, const QString& label, std::optional<std::int64_t> used) {
  // An entry that exists but holds no number, such as a flag, counts as not set, so its row
  // disappears.
  if (entry == nullptr || !entry->number) return std::nullopt;
  QString value = design::compact(*entry->number);
  // With 1234567 used and a limit of 2000000 this reads "1.2M of 2M".
  if (used) value = design::compact(*used) + QStringLiteral(" of ") + value;
  return LimitRow{label, value, entry->isWorkspaceSetting() ? QStringLiteral("workspace") : QStringLiteral("default")};
}

}  // namespace

std::vector<UsageTile> usageTiles(const api::Usage& usage, const QLocale& locale) {
  // Missing totals become a zeroed record so that the count tiles read 0. The cost below asks
  // usage.totals itself, so an unknown cost stays a dash and does not look like a cost of zero.
  const api::Usage::Totals totals = usage.totals.value_or(api::Usage::Totals{});
  QString cost = QStringLiteral("\u2014");
  if (usage.totals && usage.totals->modelUsdMicros) {
    // Micros are millionths of a dollar: 1234 becomes 0.001234 and shows as "$0.0012", while
    // 3000000 shows as "$3.00".
    cost = design::usd(static_cast<double>(*usage.totals->modelUsdMicros) / 1'000'000.0, locale, design::FractionDigits{2, 4});
  }
  return {
      {QStringLiteral("Model requests"), locale.toString(static_cast<qlonglong>(totals.modelRequests))},
      {QStringLiteral("Prompt tokens"), design::compact(totals.promptTokens)},
      {QStringLiteral("Completion tokens"), design::compact(totals.completionTokens)},
      {QStringLiteral("Emails sent"), locale.toString(static_cast<qlonglong>(totals.emailsSent))},
      {QStringLiteral("Model cost"), cost},
  };
}

std::optional<BudgetCard> budgetCard(const api::Usage& usage, const QLocale& locale) {
  const auto spent = usage.monthToDateUSD();
  if (!spent) return std::nullopt;
  BudgetCard card;
  // Asked of the answer, not worked out from the amounts: $150 spent of $100 with the status
  // "warn" leaves this false although the bar is full.
  card.over = usage.isOverBudget();
  card.line = usageMoney(*spent, locale) + QStringLiteral(" spent");
  if (const auto budget = usage.budgetUSD()) {
    card.line += QStringLiteral(" of ") + usageMoney(*budget, locale) + QStringLiteral(" budget");
    // A zero budget is named in the line but gets no bar, which also avoids a division by zero.
    // $12.34 of $100.00 gives 0.1234; $150.00 of $100.00 is cut to 1.0.
    if (*budget > 0) card.fraction = std::min(*spent / *budget, 1.0);
  }
  return card;
}

std::vector<LimitRow> limitRows(const api::BudgetSettings& limits, const QLocale& locale) {
  const api::BudgetSettings::UsageSoFar used = limits.usage.value_or(api::BudgetSettings::UsageSoFar{});
  const QString agents = QStringLiteral("coding_agents");
  const QString ask = QStringLiteral("ask");
  // The order here is the order of the rows. Only the two token budgets pass a use, and one
  // missing from the answer counts as 0.
  const std::optional<LimitRow> rows[] = {
      compactLimitRow(limits.entry(agents, QStringLiteral("daily_tokens")), QStringLiteral("Compile tokens today"),
                      used.compileTokensToday.value_or(0)),
      compactLimitRow(limits.entry(agents, QStringLiteral("monthly_tokens")), QStringLiteral("Compile tokens this month"),
                      used.compileTokensMonth.value_or(0)),
      compactLimitRow(limits.entry(agents, QStringLiteral("batch")), QStringLiteral("Sessions per run"), std::nullopt),
      compactLimitRow(limits.entry(agents, QStringLiteral("job_tokens")), QStringLiteral("Per-session cap (tokens)"),
                      std::nullopt),
      compactLimitRow(limits.entry(ask, QStringLiteral("context_chars")), QStringLiteral("Ask context (characters)"),
                      std::nullopt),
      compactLimitRow(limits.entry(ask, QStringLiteral("max_output_tokens")), QStringLiteral("Ask answer length (tokens)"),
                      std::nullopt),
  };
  std::vector<LimitRow> shown;
  for (const auto& row : rows) {
    if (row) shown.push_back(*row);
  }
  // Money, so not in compact form, and under a different rule from the rows above: an entry
  // without a number is still shown, as zero. 250000 cents reads "$2,500.00".
  if (const Entry* spend = limits.entry(QStringLiteral("spend"), QStringLiteral("monthly_cents"))) {
    const double dollars = static_cast<double>(spend->number.value_or(0)) / 100.0;
    shown.push_back({QStringLiteral("Monthly spend limit"), usageMoney(dollars, locale),
                     spend->isWorkspaceSetting() ? QStringLiteral("workspace") : QStringLiteral("default")});
  }
  return shown;
}

UsageChart usageChart(const api::Usage& usage) {
  UsageChart chart;
  // The pointers lead into usage.days, which does not change during the call.
  std::vector<std::pair<QDate, const api::Usage::Day*>> dated;
  dated.reserve(usage.days.size());
  for (const auto& day : usage.days) {
    if (const auto date = day.date()) dated.emplace_back(date->date(), &day);
  }
  std::int64_t mostRequests = 0;
  std::int64_t mostTokens = 0;
  if (!dated.empty()) {
    // The days may come in any order, so both ends are searched for. 2025-01-03 followed by
    // 2025-01-01 gives a first day of 2025-01-01 and a span of 3.
    const auto [earliest, latest] = std::ranges::minmax_element(dated, {}, [](const auto& d) { return d.first; });
    chart.first = earliest->first;
    chart.span = chart.first.daysTo(latest->first) + 1;
    chart.dayTicks = design::dayTicks(chart.first, latest->first);
  }
  chart.bars.reserve(dated.size());
  for (const auto& [date, day] : dated) {
    // Bars keep the order of the answer; the slot alone places them on the calendar.
    chart.bars.push_back({day->day, chart.first.daysTo(date), day->modelRequests, day->promptTokens, day->completionTokens});
    mostRequests = std::max(mostRequests, day->modelRequests);
    // Prompt and completion tokens are added up per day, so the token scale reaches the largest
    // daily sum.
    mostTokens = std::max(mostTokens, day->promptTokens + day->completionTokens);
  }
  chart.anyRequests = mostRequests > 0;
  chart.anyTokens = mostTokens > 0;
  chart.requestTicks = design::valueTicks(mostRequests);
  chart.tokenTicks = design::valueTicks(mostTokens);
  return chart;
}

}  // namespace velmora::kit::usage
