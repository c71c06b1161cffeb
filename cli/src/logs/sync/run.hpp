#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "logs/sync/row.hpp"

namespace velmora::logs {

// What one sync run did, file by file, for its report.
struct Run {
  std::vector<SessionRow> sessions;
  Counters counters;
  // Sessions held per (destination label, reason), ordered byte-wise.
  std::map<std::pair<std::string, std::string>, std::uint64_t> held;
  // Colony sessions uploaded as new, compared with --max-sessions.
  std::uint64_t colony_uploads = 0;

  std::vector<Held> held_list() const;
  // Sessions whose upload failed.
  std::uint64_t failures() const;
};

}  // namespace velmora::logs
