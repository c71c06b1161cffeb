#pragma once

#include <QLocale>

#include <unicode/locid.h>

namespace velmora::kit::dates {

// ICU's locale for a Qt one; the C locale reads as POSIX English.
icu::Locale icuLocale(const QLocale& locale);

}  // namespace velmora::kit::dates
