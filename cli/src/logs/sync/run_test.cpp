/*
 * Checks how held sessions are grouped and ordered, and that only rows with a failure are counted.
 */
#include "logs/sync/run.hpp"

#include <gtest/gtest.h>

namespace velmora::logs {
namespace {

TEST(SyncRunRecord, HeldGroupsComeInByteOrderOfLabelThenReason) {
  logs::Run run;
  for (const auto& [label, reason] : std::vector<std::pair<std::string, std::string_view>>{
           {"default", kSkippedNoToken},
           {"acme", kSkippedNoToken},
           {"Zeta", kSkippedKeychainDenied},
           {"acme", kSkippedKeychainDenied},
           {"acme", kSkippedNoToken}}) {
    ++run.held[{label, std::string(reason)}];
  }
  // Upper-case Z (0x5A) sorts before lower-case a (0x61), so "Zeta" leads. The "acme",
  // kSkippedNoToken pair was added twice, so it is one group with 2 sessions.
  const std::vector<Held> want = {{"Zeta", std::string(kSkippedKeychainDenied), 1},
                                  {"acme", std::string(kSkippedKeychainDenied), 1},
                                  {"acme", std::string(kSkippedNoToken), 2},
                                  {"default", std::string(kSkippedNoToken), 1}};
  EXPECT_EQ(run.held_list(), want);

  run.sessions.resize(3);
  run.sessions[1].failure = "boom";
  EXPECT_EQ(run.failures(), 1u);
}

}  // namespace
}  // namespace velmora::logs
