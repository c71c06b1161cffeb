// `velmora mcp` under a real MCP client that we did not write: the SDK's stdio client in Node.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/fake_service.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace velmora::testing {
namespace {

TEST(McpInterop, TheSdkClientConnectsListsCallsAndPings) {
  FakeService service;
  service.on("GET", "/v1/search", Reply::json(200, R"({"results":[{"slug":"deploys","title":"Deploys"}]})"));
  TempDir home;

  RunOptions options;
  const char* path = std::getenv("PATH");
  options.env = {{"HOME", home.path}, {"PATH", path ? path : "/usr/bin:/bin"}, {"VELMORA_TOKEN", "tok-interop"}};
  options.cwd = VELMORA_SOURCE_ROOT;
  // Node and the SDK are part of what scripts/bootstrap installs: missing, they fail the test.
  const RunResult run = run_program(
      "/usr/bin/env", {"node", VELMORA_SOURCE_ROOT "/cli/tests/mcp_interop.mjs", VELMORA_BIN, service.url()}, options);
  ASSERT_EQ(run.status, 0) << "node said:\n" << run.out << run.err;

  const auto seen = service.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, "/v1/search?q=deploy%20plan&limit=3");
  EXPECT_EQ(seen[0].header("Authorization"), "Bearer tok-interop");
}

}  // namespace
}  // namespace velmora::testing
