#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace velmora::kit::design {

struct FractionDigits {
  int min = 0;
  int max = 0;
};

// An amount of US dollars as the locale writes money, which decides the symbol, its place and
// the separators ($1,234.50 in US English, 1.234,50 $ in German). Without a fraction range the
// currency's own digits are used (2 for US dollars). Not finite: "—".
QString usd(double dollars, const QLocale& locale = QLocale::system(),
            std::optional<FractionDigits> fraction = std::nullopt);

}  // namespace velmora::kit::design
