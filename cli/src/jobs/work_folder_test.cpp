/*
 * Follows a job's folder through its life on the real file system: where it is made, its mode, and
 * its removal with nested content. TMPDIR is redirected so that leftovers can be detected.
 */
#include "jobs/work_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_tree.hpp"

namespace velmora::jobs {
namespace {

TEST(WorkFolder, PrivateFreshAndGoneAfterwards) {
  testing::TempTree tree;
  testing::ScopedEnv tmpdir("TMPDIR", tree.path().string());
  // Outlives the inner scope, so the path can still be checked after the folder object is gone.
  std::filesystem::path kept;
  {
    auto folder = WorkFolder::create();
    ASSERT_TRUE(folder);
    kept = folder->path();
    EXPECT_EQ(kept.parent_path(), tree.path());
    EXPECT_TRUE(kept.filename().string().starts_with("velmora-job-" + std::to_string(::getpid()) + "-"));
    struct stat info {};
    ASSERT_EQ(::stat(kept.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    testing::write_text(kept / "deep/last-message.txt", "x");
    // The first folder still exists here, so the second needs a name of its own.
    auto second = WorkFolder::create();
    ASSERT_TRUE(second);
    EXPECT_NE(second->path(), kept);
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
  EXPECT_TRUE(std::filesystem::is_empty(tree.path()));

  // A temporary folder that does not exist must give nothing instead of an exception.
  testing::ScopedEnv missing("TMPDIR", (tree / "missing").string());
  EXPECT_FALSE(WorkFolder::create());
}

}  // namespace
}  // namespace velmora::jobs
