#pragma once

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>

#include "kit/accounts/token_store.hpp"
#include "kit/accounts/workspace_directory.hpp"

namespace velmora::kit::testing {

// Token stores per account in memory, with accounts that can be made to fail.
class MemoryStores {
 public:
  accounts::WorkspaceDirectory::TokenStoreFactory factory();

  std::map<QString, std::optional<QString>> tokens;  // account → token
  std::set<QString> failingReads;
  std::set<QString> failingWrites;
  std::set<QString> failingRemoves;
};

}  // namespace velmora::kit::testing
