/*
 * Looks for a repeated upload path in one pass, remembering the index at which each path first
 * appeared.
 */
#include "import/unique_paths.hpp"

#include <string_view>
#include <unordered_map>

#include <fmt/format.h>

namespace velmora::import {

Result<> check_unique_paths(const std::vector<Source>& sources) {
  // The keys are views into the strings of `sources`, which must not change while the map is in
  // use.
  std::unordered_map<std::string_view, std::size_t> first_at;
  first_at.reserve(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    // emplace leaves an existing entry alone, so on a clash it->second is still the earlier index.
    const auto [it, fresh] = first_at.emplace(sources[i].path, i);
    if (!fresh) {
      return err(fmt::format(
          "items {} and {} of the import would upload under the same path, so one would replace the other; "
          "nothing was uploaded",
          it->second + 1, i + 1));
    }
  }
  return {};
}

}  // namespace velmora::import
