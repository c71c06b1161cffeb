#include "logs/sync/unchanged.hpp"

#include <algorithm>

#include "logs/match/roots.hpp"

namespace velmora::logs {

bool unchanged(const LedgerEntry& entry, const FileStamp& stamp, std::string_view routing,
               const AllowlistFile& file) {
  if (entry.size != stamp.size || entry.mtime_secs != stamp.mtime_secs || entry.mtime_nanos != stamp.mtime_nanos ||
      entry.routing != routing) {
    return false;
  }
  if (entry.cwds.empty()) return true;
  const bool denied = std::any_of(entry.cwds.begin(), entry.cwds.end(),
                                  [&](const std::string& cwd) { return !cwd_opted_in(cwd, file.allowed); });
  return denied || detail_for_cwds(file, entry.cwds) == entry.detail;
}

}  // namespace velmora::logs
