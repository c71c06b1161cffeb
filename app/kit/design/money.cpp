/*
 * Writes dollar amounts with ICU in the notation of a Qt locale, with plain fallbacks for when ICU
 * fails.
 */
#include "kit/design/money.hpp"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <cmath>
#include <string>

namespace velmora::kit::design {

namespace {

icu::Locale moneyIcuLocale(const QLocale& locale) {
  // The C locale belongs to no country, so US English notation is used for it.
  if (locale.language() == QLocale::C) return icu::Locale("en_US");
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale parsed = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
  return U_SUCCESS(status) ? parsed : icu::Locale("en_US");
}

}  // namespace

QString usd(double amount, const QLocale& locale) {
  if (!std::isfinite(amount)) return QStringLiteral("\u2014");
  UErrorCode status = U_ZERO_ERROR;
  // One status runs through the whole chain: ICU calls do nothing once it holds a failure, so a
  // single check at the end covers every step.
  const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(moneyIcuLocale(locale))
                                      .unit(icu::CurrencyUnit(u"USD", status))
                                      .formatDouble(amount, status)
                                      .toString(status);
  if (U_FAILURE(status)) return QStringLiteral("$%1").arg(amount, 0, 'f', 2);
  // Both strings are UTF-16. The length is passed because the buffer need not end in a null.
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace velmora::kit::design
