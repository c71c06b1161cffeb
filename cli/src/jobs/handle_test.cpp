/*
 * Runs the same job 201 times against a fake service and a fixture agent, then checks that
 * descriptors, threads and temporary folders are back where they were. The counts are taken after
 * a first run, so what the client keeps open for reuse is not mistaken for a leak.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "jobs/runner.hpp"
#include "support/fake_service.hpp"
#include "support/temp_tree.hpp"

namespace velmora::jobs {
namespace {

std::size_t entries(const std::filesystem::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

TEST(RunnerHandle, NothingOfAJobOutlivesIt) {
  testing::TempTree tree;
  std::filesystem::create_directories(tree / "tmp");
  std::filesystem::create_directories(tree / "log");
  testing::write_text(tree / "reply", R"({"subtype":"success","result":"hi"})");
  // Temporary folders are to land inside the tree, where the count at the end can see them.
  testing::ScopedEnv tmpdir("TMPDIR", (tree / "tmp").string());
  testing::ScopedEnv log("FAKE_AGENT_LOG", (tree / "log").string());
  testing::ScopedEnv reply("FAKE_AGENT_REPLY", (tree / "reply").string());

  testing::FakeService service;
  service.on("POST", "/v1/model-jobs/j/result", testing::Reply::json(200, "{}"));
  api::Client client(service.url());
  client.set_token("t");
  std::size_t events = 0;
  const Runner runner{.client = client,
                      .paths = {.claude = std::string(VELMORA_TEST_FIXTURES) + "/agents/claude"},
                      .timeout = std::chrono::seconds(30),
                      .json = true,
                      .lines = [&](std::string_view) { return ++events, true; }};
  // Neither the job nor the runner names an agent, so handle() falls back to Claude, the one
  // program given a path above.
  const Job job{.id = "j", .user = "u"};

  ASSERT_TRUE(runner.handle(job));  // warm up the client's connection
  const std::size_t fds = entries("/proc/self/fd");
  const std::size_t threads = entries("/proc/self/task");
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(runner.handle(job));
  EXPECT_EQ(entries("/proc/self/fd"), fds);
  EXPECT_EQ(entries("/proc/self/task"), threads);
  EXPECT_EQ(entries(tree / "tmp"), 0u);
  // The warm-up run counts too: 1 + 200.
  EXPECT_EQ(service.requests("POST", "/v1/model-jobs/j/result").size(), 201u);
  EXPECT_EQ(events, 2u * 201u);  // "claimed" and "done" each
}

}  // namespace
}  // namespace velmora::jobs
