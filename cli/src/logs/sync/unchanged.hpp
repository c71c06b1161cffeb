#pragma once

#include <string_view>

#include "logs/optin/allowlist.hpp"
#include "logs/sync/ledger.hpp"
#include "logs/sync/stamp.hpp"

namespace velmora::logs {

// Whether a file can be skipped: its ledger entry has the same size, time and routing,
// and the session would go up at the same detail (or not at all, once a working folder
// is no longer opted in).
bool unchanged(const LedgerEntry& entry, const FileStamp& stamp, std::string_view routing,
               const AllowlistFile& file);

}  // namespace velmora::logs
