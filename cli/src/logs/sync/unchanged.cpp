/*
 * Checks the cheap facts first, the stamp and the routing, and only then asks what the opt-in file
 * says of the entry's folders, keeping that answer per folder list for later calls.
 */
#include "logs/sync/unchanged.hpp"

#include <algorithm>

#include "logs/match/roots.hpp"

namespace velmora::logs {

bool UnchangedTest::operator()(const LedgerEntry& entry, const FileStamp& stamp) {
  if (entry.size != stamp.size || entry.mtime_secs != stamp.mtime_secs || entry.mtime_nanos != stamp.mtime_nanos ||
      entry.routing != routing_) {
    return false;
  }
  // With no folders recorded, the stamp and routing decide alone.
  if (entry.cwds.empty()) return true;
  auto found = standing_.find(entry.cwds);
  if (found == standing_.end()) {
    Standing standing;
    standing.denied = std::any_of(entry.cwds.begin(), entry.cwds.end(),
                                  [&](const std::string& cwd) { return !cwd_opted_in(cwd, file_.allowed); });
    standing.detail = detail_for_cwds(file_, entry.cwds);
    found = standing_.emplace(entry.cwds, standing).first;
  }
  return found->second.denied || found->second.detail == entry.detail;
}

}  // namespace velmora::logs
