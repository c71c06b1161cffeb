/*
 * Names a destination for display and reduces several destinations to one.
 */
#include "logs/route/destination.hpp"

#include <algorithm>

namespace velmora::logs::route {

std::string Destination::label() const {
  switch (kind) {
    case Kind::Default: return "default";
    case Kind::Named: return text;
    case Kind::Unroutable: return "unroutable";
    case Kind::Mixed: return "mixed";
  }
  // Reached only if `kind` holds a value outside the enumerators.
  return "default";
}

Destination Destination::combine(const std::vector<Destination>& destinations) {
  auto unroutable = std::find_if(destinations.begin(), destinations.end(),
                                 [](const Destination& d) { return d.kind == Kind::Unroutable; });
  if (unroutable != destinations.end()) return *unroutable;
  // Must come before the comparison: `all_of` is true for an empty range, and `front()` would then
  // read an element that does not exist.
  if (destinations.empty()) return default_workspace();
  const bool same = std::all_of(destinations.begin(), destinations.end(),
                                [&](const Destination& d) { return d == destinations.front(); });
  return same ? destinations.front() : mixed();
}

}  // namespace velmora::logs::route
