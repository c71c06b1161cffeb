#pragma once

#include <QLocale>

#include <unicode/locid.h>

namespace velmora::kit::text {

// ICU's locale for a Qt one: the C locale as en_US_POSIX, one ICU cannot read as the root.
icu::Locale icuLocale(const QLocale& locale);

}  // namespace velmora::kit::text
