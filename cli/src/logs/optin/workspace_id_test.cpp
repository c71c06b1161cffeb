/*
 * Tests the id rule at its edges: 128 characters pass and 129 fail, and the reserved word is
 * matched by exact case, so `Auto` passes.
 */
#include "logs/optin/workspace_id.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::logs {
namespace {

TEST(WorkspaceId, FollowsTheIdRule) {
  for (const std::string& id : std::vector<std::string>{"team", "Auto", "default", "a.b-c_d", std::string(128, 'x')}) {
    EXPECT_TRUE(is_workspace_id(id)) << id;
  }
  for (const std::string& id : std::vector<std::string>{"", "auto", "a b", "\xC3\xA9quipe", "a/b", std::string(129, 'x')}) {
    EXPECT_FALSE(is_workspace_id(id)) << id;
  }
}

}  // namespace
}  // namespace velmora::logs
