/*
 * Fills one folder with matching files and near misses, then checks what the walk keeps, with and
 * without a depth limit.
 */
#include "logs/discovery/session_files.hpp"

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace velmora::logs {
namespace {

TEST(SessionFiles, SortedRegularJsonlFilesAtAnyDepth) {
  const testing::TempDir temp;
  const std::filesystem::path root = temp.path;
  std::filesystem::create_directories(root / "2025" / "01");
  std::filesystem::create_directories(root / "a.jsonl");  // a folder, not a file
  // Three names match in differing letter case; ".json" and ".txt" do not.
  for (const char* name : {"b.jsonl", "A.JSONL", "2025/01/r.JsonL", "2025/x.json", "2025/01/notes.txt"}) {
    std::ofstream(root / name) << "{}";
  }
  // A FIFO has the right ending but is not a regular file.
  ASSERT_EQ(::mkfifo((root / "fifo.jsonl").c_str(), 0600), 0);
  // This link points back to the root, so a walk that followed it would meet the same files again.
  std::filesystem::create_symlink(root, root / "2025" / "loop");
  std::filesystem::create_symlink(root / "b.jsonl", root / "link.jsonl");  // a link is not a session file

  // Upper-case letters sort before lower-case ones, and digits before both.
  EXPECT_EQ(session_files(root), (std::vector<std::filesystem::path>{root / "2025" / "01" / "r.JsonL", root / "A.JSONL",
                                                                     root / "b.jsonl"}));
  EXPECT_EQ(session_files(root, 1), (std::vector<std::filesystem::path>{root / "A.JSONL", root / "b.jsonl"}));
  EXPECT_TRUE(session_files(root / "missing").empty());
}

}  // namespace
}  // namespace velmora::logs
