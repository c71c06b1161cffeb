#pragma once

#include <QStringView>

namespace velmora::kit::text {

// Without horizontal white space (tab and the Unicode space separators) at either end;
// line breaks stay.
QStringView trimmedHorizontally(QStringView text);

// Without line breaks (LF, VT, FF, CR, NEL, LS, PS) at either end.
QStringView trimmedLineBreaks(QStringView text);

}  // namespace velmora::kit::text
