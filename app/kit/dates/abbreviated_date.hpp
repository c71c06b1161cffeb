#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace velmora::kit::dates {

// The day of `date` in this machine's time zone, in the locale's abbreviated style with
// no time ("Jan 5, 2026", "5 janv. 2026").
QString abbreviatedDate(const QDateTime& date, const QLocale& locale = QLocale());

}  // namespace velmora::kit::dates
