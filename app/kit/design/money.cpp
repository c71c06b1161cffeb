#include "kit/design/money.hpp"

#include <unicode/currunit.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <cmath>

#include "kit/dates/icu_locale.hpp"

namespace velmora::kit::design {

QString usd(double dollars, const QLocale& locale, std::optional<FractionDigits> fraction) {
  if (!std::isfinite(dollars)) return QStringLiteral("\u2014");
  UErrorCode status = U_ZERO_ERROR;
  const icu::CurrencyUnit dollar(u"USD", status);
  auto formatter = icu::number::NumberFormatter::withLocale(dates::icuLocale(locale)).unit(dollar);
  if (fraction) formatter = formatter.precision(icu::number::Precision::minMaxFraction(fraction->min, fraction->max));
  const icu::UnicodeString written = formatter.formatDouble(dollars, status).toString(status);
  // Without the locale's data the amount still reads as dollars.
  if (U_FAILURE(status)) return QStringLiteral("US$") + QString::number(dollars, 'f', fraction ? fraction->max : 2);
  return QString(reinterpret_cast<const QChar*>(written.getBuffer()), written.length());
}

}  // namespace velmora::kit::design
