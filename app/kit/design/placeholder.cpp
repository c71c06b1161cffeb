/*
 * Picks the parts a placeholder shows from its kind and from what the caller has to offer.
 */
#include "kit/design/placeholder.hpp"

namespace velmora::kit::design {

PlaceholderParts placeholderParts(PlaceholderKind kind, const QString& symbolName, bool hasMessage, bool hasRetry) {
  // Parts not named here keep their false defaults, so a message or retry passed in has no effect.
  if (kind == PlaceholderKind::Loading) return {.indicator = true};
  const bool error = kind == PlaceholderKind::Error;
  return {.symbol = true,
          .symbolName = error ? QString::fromLatin1(kWarningSymbol) : symbolName,
          .dangerSymbol = error,
          .message = hasMessage,
          .retry = hasRetry};
}

}  // namespace velmora::kit::design
