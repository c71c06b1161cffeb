/*
 * Runs a table of conversations through Selection::keeps and compares each verdict with the
 * expected one. The rows cover both inclusive date bounds, missing or malformed creation texts,
 * keywords in any case, exact ids, and two tests set together.
 */
#include "chat_export/selection.hpp"

#include <gtest/gtest.h>

namespace velmora::chat_export {
namespace {

// An empty text gives a conversation without messages, so a keyword can then match in the title
// alone.
Conversation conversation(std::string id, std::optional<std::string> created, std::string title = "",
                          std::string text = "") {
  Conversation c{std::move(id), std::move(title), {}, {}, std::move(created)};
  // Every message carries an attachment named like the keyword, which lets the "winter"/"snow" row
  // show that attachment names do not count.
  if (!text.empty()) c.messages.push_back({"m", "user", std::move(text), {"ÉTÉ.pdf"}, std::nullopt, std::nullopt});
  return c;
}

TEST(Selection, DatesIdsAndKeywords) {
  const Selection since{"2024-03-01", std::nullopt, {}, {}};
  const Selection until{std::nullopt, "2024-03-01", {}, {}};
  const Selection keyword{std::nullopt, std::nullopt, {"ÉTÉ"}, {}};
  const Selection ids{std::nullopt, std::nullopt, {}, {"a", "b"}};
  // Both tests must pass: id "b" fails despite its matching title, and id "a" fails when the title
  // is "Work".
  const Selection both{std::nullopt, std::nullopt, {"trip"}, {"a"}};
  const struct {
    // A reference, so the selections have to be declared before the table and outlive it.
    const Selection& selection;
    Conversation conversation;
    bool kept;
  } cases[] = {
      {since, conversation("x", "2024-03-01T00:00:00Z"), true},
      {since, conversation("x", "2024-02-29T23:59:59Z"), false},
      {since, conversation("x", std::nullopt), false},
      {since, conversation("x", "2024-03"), false},
      {since, conversation("x", "2024-03-0\xC3\xA9"), false},  // the tenth byte splits a character
      {until, conversation("x", "2024-03-01T23:59:59Z"), true},
      {until, conversation("x", "2024-03-02T00:00:00Z"), false},
      {keyword, conversation("x", std::nullopt, "", "l'été dernier"), true},
      {keyword, conversation("x", std::nullopt, "Été 2024"), true},
      {keyword, conversation("x", std::nullopt, "winter", "snow"), false},  // attachments are not searched
      {ids, conversation("a", std::nullopt), true},
      {ids, conversation("c", std::nullopt), false},
      {ids, conversation("A", std::nullopt), false},
      {both, conversation("a", std::nullopt, "Trip"), true},
      {both, conversation("b", std::nullopt, "Trip"), false},
      {both, conversation("a", std::nullopt, "Work"), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.selection.keeps(c.conversation), c.kept)
        << c.conversation.id << " " << c.conversation.created.value_or("-") << " " << c.conversation.title;
  }
}

}  // namespace
}  // namespace velmora::chat_export
