#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora::logs::route {

// Where a session or folder goes.
struct Destination {
  enum class Kind { Default, Named, Unroutable, Mixed };
  Kind kind = Kind::Default;
  std::string text;  // the workspace id of Named, the reason of Unroutable

  static Destination default_workspace() { return {}; }
  static Destination named(std::string id) { return {Kind::Named, std::move(id)}; }
  static Destination unroutable(std::string reason) { return {Kind::Unroutable, std::move(reason)}; }
  static Destination mixed() { return {Kind::Mixed, {}}; }

  // "default", the id, "unroutable" or "mixed".
  std::string label() const;

  // The first Unroutable; Default for none; the common value; else Mixed.
  static Destination combine(const std::vector<Destination>& destinations);

  friend bool operator==(const Destination&, const Destination&) = default;
};

}  // namespace velmora::logs::route
