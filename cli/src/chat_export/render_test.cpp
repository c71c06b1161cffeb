/*
 * Checks the exact bytes of rendered conversations, since the same conversation must always give
 * the same output. The tests go from one small part, through upload paths and the cutting of a
 * long section, to the packing of sections into several parts. Conversations are built in memory
 * with the message helper, and sizes are derived from kSectionBytes and kPartBytes or chosen to
 * land just around them.
 */
#include "chat_export/render.hpp"

#include <gtest/gtest.h>

namespace velmora::chat_export {
namespace {

// Leaves time, model and attachments unset, so a heading shows only the role until a test fills
// them in.
Message message(std::string id, std::string role, std::string text) {
  Message m;
  m.id = std::move(id);
  m.role = std::move(role);
  m.text = std::move(text);
  return m;
}

TEST(Render, OnePartWithHeaderAndSections) {
  // The spaces and line feed around the title must be gone from the "# Trip" line.
  Conversation c{"c1", "  Trip \n", {"gpt-4o"}, {}, "2024-05-01T10:00:00Z"};
  c.messages.push_back(message("m1", "user", "Plan a trip"));
  c.messages.back().time = "2024-05-01T10:00:05Z";
  c.messages.push_back(message("m2", "assistant", "Sure."));
  c.messages.back().time = "2024-05-01T10:00:09Z";
  c.messages.back().model = "gpt-4o";
  c.messages.back().attachments = {"map.png"};
  const auto parts = render(ChatShape::ChatGpt, c);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].body,
            "# Trip\n\n- source: chatgpt\n- parser-version: 1\n- conversation: c1\n- created: 2024-05-01T10:00:00Z\n"
            "- models: gpt-4o\n\n"
            "## conversation:c1#m1 (user · 2024-05-01T10:00:05Z)\n\nPlan a trip\n\n"
            "## conversation:c1#m2 (assistant · 2024-05-01T10:00:09Z · gpt-4o)\n\nSure.\n\nAttachments: map.png\n\n");
  EXPECT_EQ(part_path(ChatShape::ChatGpt, c, parts[0]), "chatgpt/c1");
}

// Encoding applies to the whole id or not at all: "[" becomes %5B only because the escape byte
// beside it forces encoding. Dots stay as they are inside a longer id and are encoded only when
// the id is "." or "..".
TEST(Render, AnIdIsOnePieceOfTheUploadPath) {
  const std::pair<std::string, std::string> cases[] = {
      {"c1", "c1"},
      {"6f1c-2b:x y~é", "6f1c-2b:x y~é"},  // ordinary ids keep the paths they were stored under
      {"a%2Fb", "a%2Fb"},
      {"claude/../../../x", "claude%2F..%2F..%2F..%2Fx"},
      {"a\\b", "a%5Cb"},
      {"line\nbreak", "line%0Abreak"},
      {"esc\x1b[2J", "esc%1B%5B2J"},
      {"c1\xC2\x85", "c1%C2%85"},
      {".", "%2E"},
      {"..", "%2E%2E"},
      {"...", "..."},
  };
  for (const auto& [id, piece] : cases) {
    EXPECT_EQ(path_piece(id), piece) << id;
    const Conversation c{id, "", {}, {}, std::nullopt};
    EXPECT_EQ(part_path(ChatShape::Claude, c, Part{"", 1, 1}), "claude/" + piece) << id;
  }
}

// Without messages there is still one part, and the created, models and part lines are left out
// rather than written empty.
TEST(Render, EmptyConversationAndTitle) {
  const Conversation c{"u", "", {}, {}, std::nullopt};
  const auto parts = render(ChatShape::Claude, c);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].body, "# \n\n- source: claude\n- parser-version: 1\n- conversation: u\n\n");
}

TEST(Render, SectionTextBudgetCutsAtCharacterBoundaries) {
  const std::string heading = "## conversation:c#m (user)\n\n";
  // 13 is the length of "\n[truncated]\n". Its room is set aside even when nothing is cut: the
  // heading takes 28 bytes, so the text may have 393,216 - 28 - 13 = 393,175.
  const std::size_t budget = kSectionBytes - heading.size() - 13;
  // Whole at exactly the budget; one byte more is cut and marked.
  const std::string exact(budget, 'a');
  EXPECT_EQ(section("c", message("m", "user", exact)), heading + exact + "\n\n");
  const std::string cut = section("c", message("m", "user", exact + "b"));
  EXPECT_EQ(cut, heading + exact + "\n\n\n[truncated]\n");
  // A two-byte character straddling the budget is dropped whole.
  const std::string straddle = std::string(budget - 1, 'a') + "é";
  EXPECT_EQ(section("c", message("m", "user", straddle)), heading + std::string(budget - 1, 'a') + "\n\n\n[truncated]\n");
  // Attachments count against the budget and come before the marker.
  Message with_files = message("m", "user", std::string(500'000, 'x'));
  with_files.attachments = {"a.pdf", "b.png"};
  const std::string files = section("c", with_files);
  // The attachment line and its two line feeds take 27 bytes, leaving 393,148 for the text. As "x"
  // is one byte, the cut wastes nothing and the size is exact.
  EXPECT_EQ(files.size(), kSectionBytes + 2);  // the two line feeds lie outside the budget
  EXPECT_TRUE(files.ends_with("x\n\nAttachments: a.pdf, b.png\n\n\n[truncated]\n"));
}

TEST(Render, PacksSectionsIntoNumberedParts) {
  Conversation c{"id9", "T", {}, {}, std::nullopt};
  // Two sections of about 300,000 bytes fit in 786,432 and a third does not, so the five messages
  // split 2, 2, 1.
  for (int i = 0; i < 5; ++i) c.messages.push_back(message("m" + std::to_string(i), "user", std::string(300'000, 'a' + i)));
  const auto parts = render(ChatShape::Claude, c);
  ASSERT_EQ(parts.size(), 3u);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(parts[i].number, i + 1);
    EXPECT_EQ(parts[i].total, 3u);
    EXPECT_LE(parts[i].body.size(), kPartBytes);
    // The part line closes the header, and a section follows at once, so each part begins with a
    // header and a whole section.
    EXPECT_NE(parts[i].body.find("\n- part: " + std::to_string(i + 1) + " of 3\n\n## "), std::string::npos);
    EXPECT_EQ(part_path(ChatShape::Claude, c, parts[i]), "claude/id9/part-" + std::to_string(i + 1));
  }
  EXPECT_NE(parts[2].body.find("#m4 (user)"), std::string::npos);
  EXPECT_EQ(parts[2].body.find("#m3 (user)"), std::string::npos);
}

TEST(Render, HugeHeaderGivesOnePartPerMessage) {
  // This title leaves 31 bytes of a part, less than the source and parser-version lines need.
  // Packing must still move on by one message per part.
  Conversation c{"c", std::string(786'401, 't'), {}, {}, std::nullopt};
  for (int i = 0; i < 3; ++i) c.messages.push_back(message("m", "user", "x"));
  EXPECT_EQ(render(ChatShape::ChatGpt, c).size(), 3u);
}

}  // namespace
}  // namespace velmora::chat_export
