#pragma once

#include <QString>

// What a state placeholder shows for its kind: loading is an indicator and the title;
// empty and error show a symbol (error always the warning triangle, in the danger colour),
// the title, the message when there is one and "Try Again" when there is a retry.
namespace velmora::kit::design {

enum class PlaceholderKind { Empty, Loading, Error };

struct PlaceholderParts {
  bool indicator = false;
  bool symbol = false;
  QString symbolName;
  bool dangerSymbol = false;
  bool message = false;
  bool retry = false;
  bool operator==(const PlaceholderParts&) const = default;
};

inline constexpr auto kWarningSymbol = "warning";

PlaceholderParts placeholderParts(PlaceholderKind kind, const QString& symbolName, bool hasMessage, bool hasRetry);

}  // namespace velmora::kit::design
