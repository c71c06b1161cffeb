#pragma once

#include <QString>

namespace velmora::kit {

// The app's reading of `logs show`; for now only the repair it shares with source bodies.
struct SessionShow {
  // Doubles every backslash that does not begin a valid JSON escape.
  static QString repairEscapes(const QString& text);
};

}  // namespace velmora::kit
