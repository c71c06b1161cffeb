/*
 * Derives the held groups and the failure count from what a run recorded; the groups keep the
 * map's key order.
 */
#include "logs/sync/run.hpp"

namespace velmora::logs {

std::vector<Held> Run::held_list() const {
  std::vector<Held> list;
  list.reserve(held.size());
  for (const auto& [key, sessions] : held) list.push_back(Held{key.first, key.second, sessions});
  return list;
}

std::uint64_t Run::failures() const {
  std::uint64_t n = 0;
  for (const auto& row : sessions) n += row.failure ? 1 : 0;
  return n;
}

}  // namespace velmora::logs
