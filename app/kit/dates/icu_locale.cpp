/*
 * Maps a Qt locale to ICU's through its BCP 47 tag, using the root locale when ICU rejects the
 * tag.
 */
#include "kit/dates/icu_locale.hpp"

namespace velmora::kit::dates {

icu::Locale icuLocale(const QLocale& locale) {
  if (locale.language() == QLocale::C) return icu::Locale("en_US_POSIX");
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale parsed = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
  return U_SUCCESS(status) ? parsed : icu::Locale::getRoot();
}

}  // namespace velmora::kit::dates
