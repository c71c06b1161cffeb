/*
 * Checks which index shapes yield colonies and which index problems are reported. The fixture
 * creates five colony folders, and each step rewrites sessions.json and lists again. A colony has
 * to be in both places, so the index text alone decides which of the folders show up.
 */
#include "logs/hivemoor/colonies.hpp"

#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace velmora::logs::hivemoor {
namespace {

class HivemoorColonies : public ::testing::Test {
 protected:
  void SetUp() override {
    // "stray" is never indexed, so its folder must not appear in a result.
    for (const char* id : {"c3", "c1", "c2", "c4", "stray"}) std::filesystem::create_directories(root_ / "sessions" / id);
  }
  // Opening the stream truncates the old index, and the temporary closes at the end of the
  // statement, so the text is on disk before the next read.
  void index(std::string_view text) { std::ofstream(root_ / "sessions.json") << text; }
  std::vector<std::string> ids() {
    const auto found = colonies(root_);
    // An ASSERT macro needs a function returning void, hence EXPECT here and the separate test
    // below.
    EXPECT_TRUE(found) << found.error();
    std::vector<std::string> out;
    if (found) {
      for (const Colony& colony : *found) out.push_back(colony.id);
    }
    return out;
  }
  testing::TempDir temp_;
  // Initialised from temp_, so it must stay declared after it.
  const std::filesystem::path root_ = temp_.path;
};

TEST_F(HivemoorColonies, IndexShapes) {
  // c9 is indexed but has no folder, so it is left out.
  index(R"({"sessions":{"c2":{"repo":"acme/web"},"c1":{"repo":"acme/api"},"c9":{"repo":"acme/gone"}}})");
  EXPECT_EQ(ids(), (std::vector<std::string>{"c1", "c2"}));
  index(R"({"sessions":[{"id":"c3","repo":"acme/web"},{"repo":"acme/no-id"}]})");
  EXPECT_EQ(ids(), (std::vector<std::string>{"c3"}));
  // The entry's own id c4 wins over its name x. The other repos fail in turn: no slash, two
  // slashes, not a string.
  index(R"({"x":{"id":"c4","repo":"acme/web"},"c1":{"repo":"acme"},"c2":{"repo":"a/b/c"},"c3":{"repo":5}})");
  EXPECT_EQ(ids(), (std::vector<std::string>{"c4"}));
  // c2 appears twice, and the later repo, acme/two, must win.
  index(R"([{"id":"c2","repo":"acme/one"},{"id":"c2","repo":"acme/two"},{"id":"c1","repo":"acme/web"}])");
  const auto found = colonies(root_);
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 2u);
  EXPECT_EQ((*found)[1], (Colony{"c2", "hivemoor://acme/two", root_ / "sessions" / "c2" / "transcripts" / "-workspace"}));
  index(R"("just text")");
  EXPECT_TRUE(ids().empty());
}

TEST_F(HivemoorColonies, MissingAndBrokenIndexes) {
  EXPECT_TRUE(ids().empty());  // no sessions.json
  index("{not json");
  const auto broken = colonies(root_);
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().starts_with((root_ / "sessions.json").string() + ": not valid JSON (")) << broken.error();
  // 1e400 is beyond the range of a double, about 1.8e308, so the parser throws although the syntax
  // is fine.
  index(R"({"sessions":[{"id":"c1","repo":"acme/web","started":1e400}]})");
  const auto overflow = colonies(root_);
  ASSERT_FALSE(overflow);
  EXPECT_TRUE(overflow.error().starts_with((root_ / "sessions.json").string() + ": not valid JSON (")) << overflow.error();
  std::filesystem::remove(root_ / "sessions.json");
  // A folder in place of the index exists, so it passes the not-found check and fails on reading.
  std::filesystem::create_directory(root_ / "sessions.json");
  const auto folder = colonies(root_);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), "could not read " + (root_ / "sessions.json").string() + ": Is a directory");
  std::filesystem::remove(root_ / "sessions.json");
  std::filesystem::remove_all(root_ / "sessions");
  index(R"({"c1":{"repo":"acme/web"}})");
  EXPECT_TRUE(ids().empty());  // no sessions folder
}

}  // namespace
}  // namespace velmora::logs::hivemoor
