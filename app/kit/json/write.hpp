#pragma once

#include <QString>

#include <string>

namespace velmora::kit::json {

// A text for a JSON body. A lone surrogate is kept as its own three bytes (not valid
// UTF-8), so that the JSON writer refuses the body instead of sending a changed text.
std::string wireText(const QString& text);

}  // namespace velmora::kit::json
