/*
 * Checks the usage page's functions by decoding small JSON answers and comparing what comes out,
 * so the cases also cover fields that are absent or of the wrong kind. Each test is a table of
 * named cases run in a loop, with SCOPED_TRACE naming the case that failed. The chart tests look
 * at slots, spans, ticks and flags, not at any drawing.
 */
#include "kit/usage/usage_page.hpp"

#include <gtest/gtest.h>

#include "kit/api/testing/decode_json.hpp"
#include "kit/api/testing/printers.hpp"

namespace velmora::kit::usage {
namespace {

// Fixed, so that expected texts such as "12,345" and "$2,500.00" do not depend on the locale of
// the machine.
const QLocale kUsEnglish(QLocale::English, QLocale::UnitedStates);

// A failed decode is recorded together with its JSON, and the test goes on with an empty answer.
// EXPECT is needed here, since a fatal ASSERT cannot be used in a function that returns a value.
api::Usage usageAnswer(const char* json) {
  auto decoded = testing::decodeJson<api::Usage>(json);
  EXPECT_TRUE(decoded.has_value()) << json;
  return decoded.value_or(api::Usage{});
}

// Follows the same rule as usageAnswer: bad JSON fails the test but still yields an empty value.
api::BudgetSettings limitsAnswer(const char* json) {
  auto decoded = testing::decodeJson<api::BudgetSettings>(json);
  EXPECT_TRUE(decoded.has_value()) << json;
  return decoded.value_or(api::BudgetSettings{});
}

// Requests and emails use the locale's grouping, tokens the compact form, in which 950 stays whole
// and 1234567 becomes "1.2M". The cost is a dash both without totals and with totals that do not
// mention it.
TEST(UsagePage, TilesInTheLocalesNumbers) {
  const struct {
    const char* name;
    const char* json;
    std::vector<QString> values;
  } cases[] = {
      {"no totals", R"({"days":[]})", {"0", "0", "0", "0", QStringLiteral("\u2014")}},
      {"totals without cost", R"({"days":[],"totals":{"model_requests":12345,"prompt_tokens":1234567,"completion_tokens":950,"emails_sent":1000}})",
       {"12,345", "1.2M", "950", "1,000", QStringLiteral("\u2014")}},
      {"cost with up to four digits", R"({"days":[],"totals":{"model_usd_micros":1234}})",
       {"0", "0", "0", "0", "$0.0012"}},
      {"cost of whole dollars keeps two digits", R"({"days":[],"totals":{"model_usd_micros":3000000}})",
       {"0", "0", "0", "0", "$3.00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Titles are collected apart from values because one title list holds for every case: the five
    // tiles appear even when the answer has no totals.
    std::vector<QString> titles, values;
    for (const auto& tile : usageTiles(usageAnswer(c.json), kUsEnglish)) {
      titles.push_back(tile.title);
      values.push_back(tile.value);
    }
    EXPECT_EQ(titles, (std::vector<QString>{"Model requests", "Prompt tokens", "Completion tokens", "Emails sent", "Model cost"}));
    EXPECT_EQ(values, c.values);
  }
}

// The spend comes in micros and the budget in cents: 12340000 and 10000 stand for $12.34 and
// $100.00. The last two cases share their amounts and differ only in status, which shows that
// "over" follows the status while the bar follows the amounts.
TEST(UsagePage, BudgetCardCases) {
  const struct {
    const char* name;
    const char* json;
    std::optional<BudgetCard> card;
  } cases[] = {
      {"no spend: no card", R"({"days":[],"budget_cents":10000})", std::nullopt},
      {"spend without budget", R"({"days":[],"month_to_date_usd_micros":12340000})",
       BudgetCard{false, std::nullopt, "$12.34 spent"}},
      {"within budget", R"({"days":[],"month_to_date_usd_micros":12340000,"budget_cents":10000})",
       BudgetCard{false, 0.1234, "$12.34 spent of $100.00 budget"}},
      {"zero budget: no bar", R"({"days":[],"month_to_date_usd_micros":5000000,"budget_cents":0})",
       BudgetCard{false, std::nullopt, "$5.00 spent of $0.00 budget"}},
      {"over budget fills the bar", R"({"days":[],"month_to_date_usd_micros":150000000,"budget_cents":10000,"status":"over"})",
       BudgetCard{true, 1.0, "$150.00 spent of $100.00 budget"}},
      {"over the budget but not said so", R"({"days":[],"month_to_date_usd_micros":150000000,"budget_cents":10000,"status":"warn"})",
       BudgetCard{false, 1.0, "$150.00 spent of $100.00 budget"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto card = budgetCard(usageAnswer(c.json), kUsEnglish);
    // Fatal on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(card.has_value(), c.card.has_value());
    if (!card) continue;
    EXPECT_EQ(card->over, c.card->over);
    EXPECT_EQ(card->line, c.card->line);
    ASSERT_EQ(card->fraction.has_value(), c.card->fraction.has_value());
    if (card->fraction) {
      // The fraction is a quotient of doubles, so it is compared with a tolerance of a few units
      // in the last place; the card's own == would demand exact equality.
      EXPECT_DOUBLE_EQ(*card->fraction, *c.card->fraction);
    }
  }
}

// The case with all seven settings lists them in another order than the rows, so a pass shows that
// the order does not come from the answer. In the last case "lots" is no number and reads $0.00,
// and the source "Workspace", with a capital, is tagged "default".
TEST(UsagePage, LimitRowsThatAreSetInTheirOrder) {
  const struct {
    const char* name;
    const char* json;
    std::vector<LimitRow> rows;
  } cases[] = {
      {"nothing set", R"({})", {}},
      {"all seven, used amounts from the answer",
       R"({"settings":{"spend":{"monthly_cents":{"value":250000,"source":"workspace"}},
           "ask":{"max_output_tokens":{"value":4000},"context_chars":{"value":120000,"source":"default"}},
           "coding_agents":{"job_tokens":{"value":200000},"batch":{"value":5,"source":"workspace"},
             "monthly_tokens":{"value":50000000},"daily_tokens":{"value":2000000,"source":"workspace"}}},
          "usage":{"compile_tokens_today":1234567,"compile_tokens_month":7}})",
       {{"Compile tokens today", "1.2M of 2M", "workspace"},
        {"Compile tokens this month", "7 of 50M", "default"},
        {"Sessions per run", "5", "workspace"},
        {"Per-session cap (tokens)", "200K", "default"},
        {"Ask context (characters)", "120K", "default"},
        {"Ask answer length (tokens)", "4K", "default"},
        {"Monthly spend limit", "$2,500.00", "workspace"}}},
      {"no usage block reads 0 used", R"({"settings":{"coding_agents":{"daily_tokens":{"value":100}}}})",
       {{"Compile tokens today", "0 of 100", "default"}}},
      {"a flag or a missing value leaves the row out; a spend limit that is no number is zero",
       R"({"settings":{"coding_agents":{"batch":{"value":true},"job_tokens":{"source":"workspace"},"paused":{"value":true}},
           "spend":{"monthly_cents":{"value":"lots","source":"Workspace"}}}})",
       {{"Monthly spend limit", "$0.00", "default"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(limitRows(limitsAnswer(c.json), kUsEnglish), c.rows);
  }
}

TEST(UsagePage, ChartBarsSitAtTheirCalendarDay) {
  // Makes n days starting at 2025-01-01, with i requests and 10 * i prompt tokens on day i. When
  // gapEvery is above zero, the step after each i divisible by it is two days: days(3, 2) gives
  // January 1, 3 and 4, so three bars over a span of 4.
  const auto days = [](int n, int gapEvery) {
    std::string json = R"({"days":[)";
    QDate day(2025, 1, 1);
    for (int i = 0; i < n; ++i) {
      if (i > 0) json += ',';
      json += R"({"day":")" + day.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + R"(","model_requests":)" +
              std::to_string(i) + R"(,"prompt_tokens":)" + std::to_string(i * 10) + "}";
      day = day.addDays(gapEvery > 0 && i % gapEvery == 0 ? 2 : 1);
    }
    return json + "]}";
  };
  // lastSlot belongs to the last bar in the order of the answer, not to the latest day: in the
  // last case 2025-01-01 comes second and sits at slot 0, while 2025-01-03 sits at slot 2.
  const struct {
    const char* name;
    std::string json;
    std::size_t bars;
    qint64 span;
    qint64 lastSlot;
    std::size_t dayTicks;
  } cases[] = {
      {"no days", R"({"days":[]})", 0, 0, -1, 0},
      {"14 days", days(14, 0), 14, 14, 13, 7},
      {"365 days", days(365, 0), 365, 365, 364, 6},
      {"a missing day leaves a gap", days(3, 2), 3, 4, 3, 4},
      {"days that are no dates stay out",
       R"({"days":[{"day":"2025-01-03","model_requests":4},{"day":"0000-99-99"},{"day":"soon"},{"day":"2025-01-01"}]})",
       2, 3, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UsageChart chart = usageChart(usageAnswer(c.json.c_str()));
    ASSERT_EQ(chart.bars.size(), c.bars);
    EXPECT_EQ(chart.span, c.span);
    // back() on an empty vector is undefined, so the case without days skips it and its lastSlot
    // of -1 is not used.
    if (!chart.bars.empty()) {
      EXPECT_EQ(chart.bars.back().slot, c.lastSlot);
    }
    EXPECT_EQ(chart.dayTicks.size(), c.dayTicks);
    for (const auto& bar : chart.bars) EXPECT_TRUE(bar.slot >= 0 && bar.slot < chart.span);
    // This runs for the empty chart too, so valueTicks(0) has to return at least the tick 0.
    EXPECT_EQ(chart.requestTicks.front(), 0);
  }
}

// Days of zeros still make bars but leave both flags false, and each flag follows its own figures:
// completion tokens alone set anyTokens only. A day that is no date is dropped before anything is
// counted, so its 9 requests set nothing.
TEST(UsagePage, AChartOfNothingSaysSo) {
  const struct {
    const char* name;
    const char* json;
    bool requests;
    bool tokens;
  } cases[] = {
      {"no days", R"({"days":[]})", false, false},
      {"days of zeros", R"({"days":[{"day":"2025-01-01"},{"day":"2025-01-02","model_requests":0}]})", false, false},
      {"requests only", R"({"days":[{"day":"2025-01-01","model_requests":2}]})", true, false},
      {"completion tokens count", R"({"days":[{"day":"2025-01-01","completion_tokens":5}]})", false, true},
      {"a day that is no date counts for nothing", R"({"days":[{"day":"soon","model_requests":9}]})", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const UsageChart chart = usageChart(usageAnswer(c.json));
    EXPECT_EQ(chart.anyRequests, c.requests);
    EXPECT_EQ(chart.anyTokens, c.tokens);
  }
}

}  // namespace
}  // namespace velmora::kit::usage
