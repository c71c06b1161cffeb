/*
 * Checks that the addresses compiled into the program agree with the stack document, whose rows
 * are looked up by role.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <velmora_stack/stack.hpp>

#include "command.hpp"
#include "telemetry/environment.hpp"

namespace velmora::about {
namespace {

const velmora_stack::UseEntry& row(std::string_view role) {
  const auto& uses = velmora_stack::stack()->uses;
  const auto it = std::find_if(uses.begin(), uses.end(), [&](const auto& use) { return use.role == role; });
  EXPECT_NE(it, uses.end()) << role;
  return *it;
}

// The document names the addresses the program itself uses.
TEST(AboutDocument, NamesTheServiceAndTheTelemetryHostThisBuildUses) {
  EXPECT_EQ(row("brain").url, kDefaultApiUrl);
  // The slash added to the row's URL ends the match at a path boundary, so a host that merely
  // begins with the same text does not pass.
  EXPECT_TRUE(std::string_view(telemetry::kEventsAddress).starts_with(row("telemetry").url + "/"));
  EXPECT_TRUE(std::string_view(telemetry::kHeartbeatAddress).starts_with(row("telemetry").url + "/"));
  EXPECT_EQ(row("telemetry").status, velmora_stack::Status::Planned);
}

}  // namespace
}  // namespace velmora::about
