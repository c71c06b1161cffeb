/*
 * Words the distance between two times through ICU, such as a number of days ago. The constructor
 * tries to build the formatter once, and text() then picks the largest unit that fits and formats
 * a whole count of it. Whenever ICU fails, at either stage, the plain date in Qt's short format is
 * returned.
 */
#include "kit/dates/relative_date.hpp"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "kit/dates/icu_locale.hpp"

namespace velmora::kit::dates {

// Keeps the ICU formatter behind a type of its own; the null argument lets ICU create the number
// format for the locale.
struct RelativeDateFormatter::Formatter {
  Formatter(const icu::Locale& locale, UDateRelativeDateTimeFormatterStyle style, UErrorCode& status)
      : icu(locale, nullptr, style, UDISPCTX_CAPITALIZATION_NONE, status) {}
  icu::RelativeDateTimeFormatter icu;
};

RelativeDateFormatter::RelativeDateFormatter(const QLocale& locale, Units units) : locale_(locale) {
  UErrorCode status = U_ZERO_ERROR;
  auto formatter =
      std::make_unique<Formatter>(icuLocale(locale), units == Units::Full ? UDAT_STYLE_LONG : UDAT_STYLE_SHORT, status);
  // On failure the pointer stays null, which text() checks before using it.
  if (U_SUCCESS(status)) formatter_ = std::move(formatter);
}

// Defined here because destroying an owned Formatter needs its complete type.
RelativeDateFormatter::~RelativeDateFormatter() = default;
RelativeDateFormatter::RelativeDateFormatter(RelativeDateFormatter&&) noexcept = default;
RelativeDateFormatter& RelativeDateFormatter::operator=(RelativeDateFormatter&&) noexcept = default;

QString RelativeDateFormatter::text(const QDateTime& date, const QDateTime& now) const {
  // Without the locale's data there are no words to use: the date itself says it.
  if (!formatter_) return locale_.toString(date, QLocale::ShortFormat);
  struct Unit {
    std::int64_t seconds;
    URelativeDateTimeUnit unit;
  };
  // The order must run from largest to smallest, as the first match wins. Months count as 30 days
  // and years as 365, so 10 days become 1 week.
  static constexpr std::array<Unit, 7> units{{{31'536'000, UDAT_REL_UNIT_YEAR},
                                              {2'592'000, UDAT_REL_UNIT_MONTH},
                                              {604'800, UDAT_REL_UNIT_WEEK},
                                              {86'400, UDAT_REL_UNIT_DAY},
                                              {3'600, UDAT_REL_UNIT_HOUR},
                                              {60, UDAT_REL_UNIT_MINUTE},
                                              {1, UDAT_REL_UNIT_SECOND}}};
  // Division truncates toward zero, so less than a second either way gives 0 and reads as now.
  const std::int64_t delta = date.msecsTo(now) / 1000;  // positive: in the past
  const std::int64_t magnitude = std::llabs(delta);
  // The test for one second matches even a magnitude of 0, so the search always finds an entry to
  // dereference.
  const Unit& unit = *std::ranges::find_if(units, [&](const Unit& u) { return magnitude >= u.seconds || u.seconds == 1; });
  const std::int64_t count = magnitude / unit.seconds;
  icu::UnicodeString text;
  UErrorCode status = U_ZERO_ERROR;
  if (count == 0) {
    formatter_->icu.format(UDAT_DIRECTION_PLAIN, UDAT_ABSOLUTE_NOW, text, status);  // not "in 0 seconds"
  } else {
    // ICU takes a negative number as the past. A date 90 seconds ago gives -1 minute; the rest is
    // dropped.
    formatter_->icu.formatNumeric(static_cast<double>(delta >= 0 ? -count : count), unit.unit, text, status);
  }
  if (U_FAILURE(status)) return locale_.toString(date, QLocale::ShortFormat);
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace velmora::kit::dates
