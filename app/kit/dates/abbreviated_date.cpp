/*
 * Formats a day through ICU's medium date style and falls back to Qt's short format when ICU
 * supplies no formatter.
 */
#include "kit/dates/abbreviated_date.hpp"

#include <unicode/datefmt.h>
#include <unicode/unistr.h>

#include <memory>

#include "kit/dates/icu_locale.hpp"

namespace velmora::kit::dates {

QString abbreviatedDate(const QDateTime& date, const QLocale& locale) {
  const std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icuLocale(locale)));
  if (!format) return locale.toString(date.toLocalTime().date(), QLocale::ShortFormat);
  icu::UnicodeString text;
  format->format(static_cast<UDate>(date.toMSecsSinceEpoch()), text);
  // Both libraries store UTF-16, so the units are copied as they are, by length because the buffer
  // need not be terminated.
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace velmora::kit::dates
