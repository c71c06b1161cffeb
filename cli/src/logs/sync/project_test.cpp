/*
 * Runs a table of paths through project_of and compares each result, nullopt included; a mismatch
 * prints the repo behind it.
 */
#include "logs/sync/project.hpp"

#include <gtest/gtest.h>

namespace velmora::logs {
namespace {

TEST(SyncProject, LastPieceCleanedAndCut) {
  // "/r/~/" gives "r" because neither "~" nor the empty piece after it replaces the piece kept
  // before.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"/home/u/velmora", "velmora"},
      {"~/work/My App/", "My-App"},
      {"C:\\src\\tool.v2_x", "tool.v2_x"},
      {"hivemoor://acme/site", "site"},
      {"/r/..hidden", "hidden"},
      {"/r/__init__", "init__"},
      {"/r/caf\u00e9!", "caf--"},
      {"/r/\u00e9x", "x"},
      {"/r/" + std::string(70, 'a'), std::string(64, 'a')},
      {"/r/-" + std::string(70, 'b'), std::string(64, 'b')},
      {"~", std::nullopt},
      {"/r/~/", "r"},
      {"", std::nullopt},
      {"/r/---", std::nullopt},
  };
  for (const auto& [repo, want] : cases) EXPECT_EQ(project_of(repo), want) << repo;
}

}  // namespace
}  // namespace velmora::logs
