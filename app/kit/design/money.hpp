#pragma once

#include <QLocale>
#include <QString>

namespace velmora::kit::design {

// An amount of US dollars as the locale writes money, with the currency's own fraction
// digits ($1,234.50 in US English, 1.234,50 $ in German). Not finite: "—".
QString usd(double amount, const QLocale& locale = QLocale::system());

}  // namespace velmora::kit::design
