// The work the Agent Sessions and Usage pages do on the main thread when an answer lands:
// 10,000 synced sessions grouped by day and made into the list's lines, and a year of
// usage days made into tiles, limits and chart bars.
#include <benchmark/benchmark.h>

#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <algorithm>
#include <vector>

#include "kit/agent_sessions/day_lines.hpp"
#include "kit/api/records/budget_settings.hpp"
#include "kit/api/records/sources.hpp"
#include "kit/api/records/usage.hpp"
#include "kit/usage/usage_page.hpp"

namespace {

std::vector<velmora::kit::api::SourceSummary> benchSources(int n) {
  std::vector<velmora::kit::api::SourceSummary> sources;
  sources.reserve(n);
  const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
  for (int i = 0; i < n; ++i) {
    velmora::kit::api::SourceSummary source;
    source.id = QStringLiteral("src_%1").arg(i);
    source.kind = QStringLiteral("agent_log");
    source.project = QStringLiteral("project-%1").arg(i % 17);
    source.path = QStringLiteral("/home/dev/work/project-%1/session-%2.jsonl").arg(i % 17).arg(i);
    // Newest first, about 25 a day, a few without a usable time.
    if (i % 500 != 7) source.createdAt = start.addSecs(-i * 3456).toString(Qt::ISODate);
    sources.push_back(std::move(source));
  }
  return sources;
}

// What the model does when a page lands: read each time, group, and make the list's lines;
// then what the list reads for one screen (its rows' texts are made as they are read).
void DayGroupsOf10000(benchmark::State& state) {
  using velmora::kit::design::ListLines;
  constexpr int kScreenLines = 40;  // a tall window's rows plus the list's cache above and below
  const auto sources = benchSources(10'000);
  const QLocale locale(QLocale::English, QLocale::UnitedStates);
  const QTimeZone zone = QTimeZone::systemTimeZone();
  std::size_t groups = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto page = sources;  // the answer's own copy, handed over whole
    state.ResumeTiming();
    velmora::kit::agent_sessions::DayLines lines;
    lines.append(std::move(page), zone, locale);
    for (int line = 0; line < std::min(kScreenLines, lines.rowCount()); ++line) {
      const QModelIndex index = lines.index(line);
      for (const int role : {ListLines::HeadingRole, ListLines::TitleRole, ListLines::LineIdRole, ListLines::ItemRole})
        benchmark::DoNotOptimize(index.data(role));
    }
    groups = lines.days().size();
  }
  state.counters["groups"] = static_cast<double>(groups);
}
BENCHMARK(DayGroupsOf10000)->Unit(benchmark::kMillisecond);

void UsageOfAYear(benchmark::State& state) {
  velmora::kit::api::Usage usage;
  QDate day(2025, 1, 1);
  for (int i = 0; i < 365; ++i, day = day.addDays(1)) {
    usage.days.push_back({day.toString(QStringLiteral("yyyy-MM-dd")), i, i * 1000, i * 300, 0, i % 3});
  }
  usage.totals = velmora::kit::api::Usage::Totals{66795, 66'795'000, 20'038'500, 365, 12'345'678, 0};
  usage.monthToDateUsdMicros = 12'340'000;
  usage.budgetCents = 10'000;
  velmora::kit::api::BudgetSettings limits;
  limits.settings[QStringLiteral("coding_agents")][QStringLiteral("daily_tokens")].number = 2'000'000;
  limits.settings[QStringLiteral("spend")][QStringLiteral("monthly_cents")].number = 250'000;
  const QLocale locale(QLocale::English, QLocale::UnitedStates);
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmora::kit::usage::usageTiles(usage, locale));
    benchmark::DoNotOptimize(velmora::kit::usage::budgetCard(usage, locale));
    benchmark::DoNotOptimize(velmora::kit::usage::limitRows(limits, locale));
    benchmark::DoNotOptimize(velmora::kit::usage::usageChart(usage));
  }
}
BENCHMARK(UsageOfAYear)->Unit(benchmark::kMicrosecond);

}  // namespace
