/*
 * Checks two records that treat bad input in opposite ways: usage fails as a whole on one wrong
 * type, while budget settings drop the bad part and keep the rest. The decoding cases are tables
 * of JSON text with the outcome or record expected. Other tests build records directly to check
 * the dates, dollar amounts and flags derived from them.
 */
#include "kit/api/records/usage.hpp"

#include <gtest/gtest.h>

#include "kit/api/records/budget_settings.hpp"
#include "kit/api/testing/decode_json.hpp"
#include "kit/api/testing/printers.hpp"

namespace velmora::kit::api {
namespace {

using testing::decodesAsTabled;
using testing::decodeJson;

TEST(UsageRecord, IsStrict) {
  // Null stands for a missing counter, but a string, 1.5 and even 7.0 are refused for an integer
  // field. The last budget, 9223372036854775808, is one more than a signed 64-bit integer can
  // hold.
  EXPECT_TRUE(decodesAsTabled<Usage>({
           {R"({"days":[]})", true},
           {R"({"days":[{"day":"2024-02-29"}],"totals":{"model_usd_micros":5},"status":"over"})", true},
           {R"({"days":[{"day":"2024-02-29","model_requests":null}]})", true},
           {R"({})", false},
           {R"({"days":[{"model_requests":1}]})", false},
           {R"({"days":[{"day":"d","model_requests":"1"}]})", false},
           {R"({"days":[{"day":"d","model_requests":1.5}]})", false},
           {R"({"days":[{"day":"d","prompt_tokens":7.0}]})", false},
           {R"({"days":[],"workspace_id":{}})", false},
           {R"({"days":[],"totals":{"emails_sent":"2"}})", false},
           {R"({"days":[],"budget_cents":9223372036854775808})", false},
  }));
  // Copies the day out of the temporary reply; the counters it did not carry must be zero.
  const auto day = decodeJson<Usage>(R"({"days":[{"day":"2024-02-29"}]})")->days.at(0);
  EXPECT_EQ(day, (Usage::Day{.day = "2024-02-29"}));
}

TEST(UsageRecord, DayDateIsTheStartOfTheDayInUTC) {
  EXPECT_EQ((Usage::Day{.day = "2024-02-29"}).date(), QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC));
  // In turn: another format, a day that a common year lacks, a one-digit month, a full timestamp
  // and empty text.
  for (const char* text : {"29.02.2024", "2023-02-29", "2024-2-29", "2024-02-29T00:00:00Z", ""}) {
    EXPECT_EQ((Usage::Day{.day = text}).date(), std::nullopt) << text;
  }
}

TEST(UsageRecord, DollarValues) {
  Usage usage{.monthToDateUsdMicros = 25'000'000, .budgetCents = 10'000};
  EXPECT_EQ(usage.monthToDateUSD(), 25.0);
  EXPECT_EQ(usage.budgetUSD(), 100.0);
  EXPECT_EQ(usage.budgetFraction(), 0.25);
  usage.monthToDateUsdMicros = 150'000'000;
  EXPECT_EQ(usage.budgetFraction(), 1.5);
  // With nothing to divide by, the fraction is none although a budget is set.
  usage.budgetCents = 0;
  EXPECT_EQ(usage.budgetFraction(), std::nullopt);
  usage.budgetCents.reset();
  EXPECT_EQ(usage.budgetUSD(), std::nullopt);
  EXPECT_EQ(usage.budgetFraction(), std::nullopt);
  EXPECT_FALSE((Usage{.status = "OVER"}).isOverBudget());
  // The status decides alone: a millionth of a dollar spent against one dollar still counts as
  // over.
  EXPECT_TRUE((Usage{.monthToDateUsdMicros = 1, .budgetCents = 100, .status = "over"}).isOverBudget());
}

TEST(BudgetSettingsRecord, IsTolerantFieldByField) {
  struct Case {
    const char* json;
    BudgetSettings expected;
  };
  using Entry = BudgetSettings::Entry;
  const BudgetSettings::UsageSoFar usage{.compileTokensToday = 5};
  // A wrong type resets its own field: "editable":"yes" falls back to the default while role
  // survives. Settings fall back together, so a list for group "b" also discards the good entry in
  // "a".
  for (const Case& c : std::vector<Case>{
           {R"({})", BudgetSettings{}},
           {R"({"editable":"yes","role":"owner"})", BudgetSettings{.role = "owner"}},
           {R"({"editable":1})", BudgetSettings{}},
           {R"({"editable":true,"role":5})", BudgetSettings{.editable = true}},
           {R"({"settings":{"a":{"k":{"value":5}},"b":[]},"editable":true,"usage":{"compile_tokens_today":5}})",
            BudgetSettings{.editable = true, .usage = usage}},
           {R"({"settings":{"a":{"k":"not an object"}}})", BudgetSettings{}},
           {R"({"settings":{"a":{"k":{"value":true,"source":"workspace"}}}})",
            BudgetSettings{.settings = {{"a", {{"k", Entry{.flag = true, .source = "workspace"}}}}}}},
           {R"({"usage":{"compile_tokens_today":"5"},"editable":true})", BudgetSettings{.editable = true}},
       }) {
    const auto decoded = decodeJson<BudgetSettings>(c.json);
    // Ends the test on failure, since the next line dereferences the result.
    ASSERT_TRUE(decoded.has_value()) << c.json;
    EXPECT_EQ(*decoded, c.expected) << c.json;
  }
  // Tolerance starts inside the object; an array at the top level still fails.
  EXPECT_FALSE(decodeJson<BudgetSettings>("[]").has_value());
}

TEST(BudgetSettingsRecord, ReadsAnEntrysValueAsIntegerOrBoolean) {
  using Entry = BudgetSettings::Entry;
  struct Case {
    const char* json;
    Entry expected;
  };
  // The JSON type picks the member: 5 goes to number, true to flag, and "5" or 5.5 to neither. A
  // wrong source or inherited value does not spoil a good one.
  for (const Case& c : std::vector<Case>{
           {R"({"value":5})", Entry{.number = 5}},
           {R"({"value":true,"source":"workspace"})", Entry{.flag = true, .source = "workspace"}},
           {R"({"value":"5"})", Entry{}},
           {R"({"value":5.5,"inherited":7})", Entry{.inheritedNumber = 7}},
           {R"({"value":1,"source":3,"inherited":"7"})", Entry{.number = 1}},
           {R"({})", Entry{}},
       }) {
    EXPECT_EQ(decodeJson<Entry>(c.json), c.expected) << c.json;
  }
  EXPECT_TRUE((Entry{.source = "workspace"}).isWorkspaceSetting());
  EXPECT_FALSE((Entry{.source = "Workspace"}).isWorkspaceSetting());
}

TEST(BudgetSettingsRecord, CompilerPausedOnlyForATrueFlag) {
  const auto paused = [](const char* json) { return decodeJson<BudgetSettings>(json)->compilerPaused(); };
  EXPECT_TRUE(paused(R"({"settings":{"coding_agents":{"paused":{"value":true}}}})"));
  // An integer 1 is read as a number, not as a flag, so it does not pause.
  EXPECT_FALSE(paused(R"({"settings":{"coding_agents":{"paused":{"value":1}}}})"));
  EXPECT_FALSE(paused(R"({"settings":{"coding_agents":{"paused":{"value":false}}}})"));
  EXPECT_FALSE(paused(R"({"settings":{"coding_agents":{}}})"));
  EXPECT_FALSE(paused(R"({})"));
  const auto settings = decodeJson<BudgetSettings>(R"({"settings":{"a":{"k":{"value":5}}}})");
  EXPECT_EQ(settings->entry("a", "k")->number, 5);
  // A missing key and a missing group both give a null pointer.
  EXPECT_EQ(settings->entry("a", "missing"), nullptr);
  EXPECT_EQ(settings->entry("missing", "k"), nullptr);
}

}  // namespace
}  // namespace velmora::kit::api
