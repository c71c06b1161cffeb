#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "logs/optin/allowlist.hpp"
#include "logs/sync/ledger.hpp"
#include "logs/sync/stamp.hpp"

namespace velmora::logs {

// Whether a file can be skipped: its ledger entry has the same size, time and routing,
// and the session would go up at the same detail (or not at all, once a working folder
// is no longer opted in).
class UnchangedTest {
 public:
  UnchangedTest(const AllowlistFile& file, std::string routing) : file_(file), routing_(std::move(routing)) {}

  bool operator()(const LedgerEntry& entry, const FileStamp& stamp);

 private:
  // What the opt-in file now says of one list of working folders.
  struct Standing {
    bool denied = false;  // one of them is no longer opted in
    Detail detail = Detail::Full;
  };

  const AllowlistFile& file_;
  const std::string routing_;
  // Sessions of one repository share their folders; matching them against the roots once
  // keeps a run over thousands of unchanged files fast.
  std::map<std::vector<std::string>, Standing> standing_;
};

}  // namespace velmora::logs
