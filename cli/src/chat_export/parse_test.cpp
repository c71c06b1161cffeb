/*
 * Feeds small documents to parse() and checks the conversations or the error text that come back,
 * for both export shapes. Builder helpers make well-formed inputs as nlohmann values, which are
 * dumped to bytes; raw strings serve where the exact bytes matter. Since the shape readers are
 * reached through parse(), the tests also fix their rules: which branch of a forked conversation
 * is read, which messages are dropped and what stands in for missing fields.
 */
#include "chat_export/parse.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace velmora::chat_export {
namespace {

using Json = nlohmann::json;

// A failed parse is recorded and gives an empty list, so check the size before indexing into the
// result.
std::vector<Conversation> parsed(ChatShape shape, const Json& document) {
  auto result = parse(shape, document.dump());
  EXPECT_TRUE(result) << result.error();
  return result ? *result : std::vector<Conversation>{};
}

// An unexpected success yields a text that matches none of the expected prefixes, so it fails the
// comparison instead of reading an absent error.
std::string error_of(ChatShape shape, std::string bytes) {
  auto result = parse(shape, bytes);
  return result ? "(parsed)" : result.error();
}

// A ChatGPT mapping node; `message` null leaves the node without one.
Json node(std::optional<std::string> parent, std::vector<std::string> children, Json message = nullptr) {
  Json n = {{"children", children}, {"message", message}};
  if (parent) n["parent"] = *parent;
  return n;
}

Json gpt_message(std::string id, std::string role, Json parts, Json metadata = Json::object()) {
  return {{"id", id}, {"author", {{"role", role}}}, {"content", {{"parts", parts}}}, {"metadata", metadata},
          {"create_time", 1700000000.9}};
}

std::vector<std::string> texts(const Conversation& c) {
  std::vector<std::string> out;
  for (const auto& m : c.messages) out.push_back(m.text);
  return out;
}

TEST(ParseDocument, FailuresNameTheDocument) {
  // The first seven rows are broken in different ways: no input, an unclosed array, a bad literal,
  // a trailing comma, text after the array, a byte that is not UTF-8, and a cut-off object. The
  // last two are valid JSON without a top-level array.
  const std::pair<std::string, std::string> cases[] = {
      {"", "conversations.json is not valid JSON: "},
      {"[{\"a\":1}", "conversations.json is not valid JSON: "},
      {"[{\"a\":tru}]", "conversations.json is not valid JSON: "},
      {"[1,]", "conversations.json is not valid JSON: "},
      {"[1] x", "conversations.json is not valid JSON: "},
      {"[\"\xff\"]", "conversations.json is not valid JSON: "},
      {"{\"a\":", "conversations.json is not valid JSON: "},
      {"{\"conversations\":[]}", "conversations.json is not an array of conversations"},
      {"42", "conversations.json is not an array of conversations"},
  };
  for (const auto& [bytes, prefix] : cases) {
    EXPECT_TRUE(error_of(ChatShape::ChatGpt, bytes).starts_with(prefix)) << bytes << " -> " << error_of(ChatShape::ChatGpt, bytes);
  }
  EXPECT_TRUE(parsed(ChatShape::Claude, Json::parse("[1, 2, \"x\", [], null]")).empty());
  EXPECT_TRUE(parsed(ChatShape::ChatGpt, Json::array()).empty());
}

TEST(ParseDocument, CopiesAnUnpaddedBufferAndReadsEscapedStrings) {
  // The brackets and the escaped quote inside the text must not be taken for structure when the
  // array is split.
  std::string bytes = R"([ {"uuid":"c\"1","chat_messages":[{"uuid":"m","sender":"human","text":"a \\\" [ { b"}]} ] )";
  // Dropping the spare capacity should leave less than the padding simdjson needs, which sends
  // parse() down its copying path.
  bytes.shrink_to_fit();
  auto result = parse(ChatShape::Claude, bytes);
  ASSERT_TRUE(result) << result.error();
  ASSERT_EQ(result->size(), 1u);
  EXPECT_EQ((*result)[0].id, "c\"1");
  EXPECT_EQ((*result)[0].messages[0].text, "a \\\" [ { b");
}

TEST(ParseChatGpt, IdsTitleAndSkippedElements) {
  // The first element has both ids and conversation_id wins; the second has an empty one, so id is
  // used. The other three lack a mapping, have one of the wrong type, or have no id, which leaves
  // two results.
  const Json doc = Json::array({
      {{"conversation_id", "c1"}, {"id", "x"}, {"title", "T"}, {"mapping", Json::object()}, {"create_time", 0}},
      {{"conversation_id", ""}, {"id", "x2"}, {"mapping", Json::object()}, {"create_time", 1700000000.9}},
      {{"id", "no-mapping"}},
      {{"id", "bad-mapping"}, {"mapping", Json::array()}},
      {{"mapping", Json::object()}},
  });
  const auto got = parsed(ChatShape::ChatGpt, doc);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].id, "c1");
  EXPECT_EQ(got[0].title, "T");
  EXPECT_EQ(got[0].created, std::nullopt);
  EXPECT_EQ(got[1].id, "x2");
  EXPECT_EQ(got[1].title, "");
  EXPECT_EQ(got[1].created, "2023-11-14T22:13:20Z");
}

TEST(ParseChatGpt, ReadsOnlyTheCurrentBranchAndStopsAtLoops) {
  // A fork: a has the children b and c, and root carries no message. From c the parents lead back
  // through a to root, which read from the top gives A, C without B.
  const Json mapping = {
      {"root", node(std::nullopt, {"a"})},
      {"a", node("root", {"b", "c"}, gpt_message("ma", "user", {"A"}))},
      {"b", node("a", {}, gpt_message("mb", "assistant", {"B"}))},
      {"c", node("a", {}, gpt_message("mc", "assistant", {"C"}))},
  };
  const struct {
    Json current;
    std::vector<std::string> texts;
  } cases[] = {
      {"c", {"A", "C"}},
      {"b", {"A", "B"}},
      {"nowhere", {"A", "B"}},  // the first leaf by key
      {42, {"A", "B"}},
  };
  for (const auto& c : cases) {
    const Json doc = Json::array({{{"id", "k"}, {"mapping", mapping}, {"current_node", c.current}}});
    const auto got = parsed(ChatShape::ChatGpt, doc);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(texts(got[0]), c.texts) << c.current;
  }
  // Each node is the other's parent. Starting at a, the path goes to b and would return to a;
  // stopping there and reversing gives B, A.
  const Json loop = {
      {"a", node("b", {"b"}, gpt_message("ma", "user", {"A"}))},
      {"b", node("a", {"a"}, gpt_message("mb", "assistant", {"B"}))},
  };
  const auto looped = parsed(ChatShape::ChatGpt, Json::array({{{"id", "l"}, {"mapping", loop}, {"current_node", "a"}}}));
  ASSERT_EQ(looped.size(), 1u);
  EXPECT_EQ(texts(looped[0]), (std::vector<std::string>{"B", "A"}));
  const auto all_inner =
      parsed(ChatShape::ChatGpt, Json::array({{{"id", "l"}, {"mapping", loop}}}));  // no leaf: no start node
  EXPECT_TRUE(all_inner[0].messages.empty());
}

TEST(ParseChatGpt, MessageContentRolesAndModels) {
  // Nodes 1 to 3 are expected to disappear: a system message, a hidden one, and one with only
  // empty parts. Node 4 has no text either but stays because of its asset, so four messages
  // remain.
  const Json mapping = {
      {"1", node(std::nullopt, {"2"}, gpt_message("sys", "system", {"S"}))},
      {"2", node("1", {"3"}, gpt_message("hidden", "user", {"H"}, {{"is_visually_hidden_from_conversation", true}}))},
      {"3", node("2", {"4"}, gpt_message("empty", "user", {"", ""}))},
      {"4", node("3", {"5"}, gpt_message("asset", "user", {{{"asset_pointer", "file-service://f1"}}}))},
      {"5", node("4", {"6"}, gpt_message("joined", "assistant", {"Hello", "", "World", {{"content_type", "image"}}},
                                          {{"model_slug", "gpt-4o"}, {"attachments", {{{"name", "a.pdf"}}, {{"name", ""}}}}}))},
      {"6", node("5", {"7"}, {{"id", 7}, {"author", {{"role", ""}}}, {"content", {{"text", "plain"}}},
                             {"metadata", {{"model_slug", "o3"}}}, {"create_time", "soon"}})},
      {"7", node("6", {}, gpt_message("again", "assistant", {"x"}, {{"model_slug", "gpt-4o"}}))},
  };
  const auto got = parsed(ChatShape::ChatGpt, Json::array({{{"id", "k"}, {"mapping", mapping}, {"current_node", "7"}}}));
  ASSERT_EQ(got.size(), 1u);
  const auto& m = got[0].messages;
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].text, "");
  EXPECT_EQ(m[0].attachments, (std::vector<std::string>{"file-service://f1"}));
  // The empty part adds no blank line, and the image part counts as an attachment listed ahead of
  // those from the metadata, where the empty name is dropped.
  EXPECT_EQ(m[1].text, "Hello\nWorld");
  EXPECT_EQ(m[1].attachments, (std::vector<std::string>{"image", "a.pdf"}));
  EXPECT_EQ(m[1].model, "gpt-4o");
  EXPECT_EQ(m[1].time, "2023-11-14T22:13:20Z");
  // Node 6 has unusable fields: its numeric id becomes empty, its empty role becomes unknown and
  // its text create_time is ignored, yet the message is kept.
  EXPECT_EQ(m[2].text, "plain");
  EXPECT_EQ(m[2].id, "");
  EXPECT_EQ(m[2].role, "unknown");
  EXPECT_EQ(m[2].time, std::nullopt);
  // gpt-4o occurs in nodes 5 and 7 but is listed once, in order of first use.
  EXPECT_EQ(got[0].models, (std::vector<std::string>{"gpt-4o", "o3"}));
}

Json claude_message(std::string uuid, Json parent, std::string time, std::string text, std::string sender = "assistant") {
  Json m = {{"uuid", uuid}, {"created_at", time}, {"sender", sender}, {"text", text}};
  // A null parent leaves the key out, while an empty string is written as it stands; the linear
  // case below uses both.
  if (!parent.is_null()) m["parent_message_uuid"] = parent;
  return m;
}

TEST(ParseClaude, BranchChoice) {
  const Json linear = Json::array({claude_message("1", nullptr, "t1", "one", "human"), claude_message("2", "", "t2", "two")});
  // Both answers have the same parent; r1 comes first in the array but is newer, so the choice
  // must follow created_at and not position.
  const Json fork = Json::array({
      claude_message("q", nullptr, "2024-05-01T09:59:00Z", "question", "human"),
      claude_message("r1", "q", "2024-05-01T10:05:00Z", "later"),
      claude_message("r2", "q", "2024-05-01T10:00:00Z", "earlier"),
  });
  // With equal times the answer later in the array wins.
  const Json tie = Json::array({
      claude_message("q", nullptr, "t", "question", "human"),
      claude_message("r1", "q", "t", "first"),
      claude_message("r2", "q", "t", "second"),
  });
  const Json cycle = Json::array({
      claude_message("a", "b", "t1", "A"),
      claude_message("b", "a", "t2", "B"),
  });
  const struct {
    Json messages;
    std::vector<std::string> texts;
  } cases[] = {
      {linear, {"one", "two"}},
      {fork, {"question", "later"}},
      {tie, {"question", "second"}},
      {cycle, {"A", "B"}},  // every message is answered: all in array order
  };
  for (const auto& c : cases) {
    const auto got = parsed(ChatShape::Claude, Json::array({{{"uuid", "c"}, {"chat_messages", c.messages}}}));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(texts(got[0]), c.texts) << c.messages.dump();
  }
}

TEST(ParseClaude, ContentAttachmentsRolesAndSkippedElements) {
  // m1 joins its two text blocks and ignores both the thinking block and its own text, m2 has no
  // text block and falls back to its text, and m3 is kept for its attachments. m4 has neither text
  // nor attachment and the last one has no uuid, so three remain.
  const Json messages = Json::array({
      {{"uuid", "m1"}, {"sender", "human"}, {"created_at", "2024-05-01T10:00:00Z"},
       {"content", {{{"type", "text"}, {"text", "a"}}, {{"type", "thinking"}, {"text", "hidden"}}, {{"type", "text"}, {"text", "b"}}}},
       {"text", "fallback"}},
      {{"uuid", "m2"}, {"content", {{{"type", "tool_use"}, {"text", "x"}}}}, {"text", "own text"}},
      {{"uuid", "m3"}, {"sender", ""}, {"text", ""},
       {"attachments", {{{"file_name", "a.pdf"}}, {{"file_name", ""}}}}, {"files", {{{"file_name", "a.pdf"}}, {{"file_name", "b.png"}}}}},
      {{"uuid", "m4"}, {"sender", "assistant"}, {"text", ""}},
      {{"sender", "assistant"}, {"text", "no uuid"}},
  });
  // The second and third elements drop out for an empty uuid and for chat_messages that is not an
  // array; in c4 the numeric name and empty date fall back to an empty title and no date.
  const Json doc = Json::array({
      {{"uuid", "c1"}, {"name", "Title"}, {"created_at", "2024-05-01T10:00:00.123Z"}, {"chat_messages", messages}},
      {{"uuid", ""}, {"chat_messages", Json::array()}},
      {{"uuid", "c3"}, {"chat_messages", Json::object()}},
      {{"uuid", "c4"}, {"name", 5}, {"created_at", ""}, {"chat_messages", Json::array()}},
  });
  const auto got = parsed(ChatShape::Claude, doc);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].created, "2024-05-01T10:00:00.123Z");
  EXPECT_EQ(got[0].title, "Title");
  EXPECT_TRUE(got[0].models.empty());
  const auto& m = got[0].messages;
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].text, "a\nb");
  EXPECT_EQ(m[0].role, "user");
  EXPECT_EQ(m[0].time, "2024-05-01T10:00:00Z");
  EXPECT_EQ(m[1].text, "own text");
  EXPECT_EQ(m[1].role, "unknown");
  EXPECT_EQ(m[2].attachments, (std::vector<std::string>{"a.pdf", "b.png"}));
  EXPECT_EQ(got[1].id, "c4");
  EXPECT_EQ(got[1].title, "");
  EXPECT_EQ(got[1].created, std::nullopt);
}

TEST(ParseDocument, RepeatedKeysKeepTheLastValue) {
  // Written as raw text because an nlohmann object cannot hold the same key twice.
  const auto got = parse(ChatShape::Claude, std::string(R"([{"uuid":"first","uuid":"second","chat_messages":[]}])"));
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 1u);
  EXPECT_EQ((*got)[0].id, "second");
}

// Every cut of a valid document, read in place or copied, parses or fails with a message.
TEST(ParseDocument, EveryPrefixParsesOrFailsCleanly) {
  const std::string whole =
      R"([{"uuid":"c","name":"a \"q\" [x]","chat_messages":[{"uuid":"m","sender":"human","text":"{not] \\"}]},)"
      R"( 12, "s", [1,{"k":null}], {"conversation_id":"g","mapping":{"n":{"message":{"content":{"text":"t"}}}}}])";
  ASSERT_TRUE(parse(ChatShape::Claude, whole));
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    for (const bool padded : {false, true}) {
      std::string bytes;
      // Assigning within the reserved capacity does not reallocate, so the spare bytes remain and
      // parse() reads in place.
      if (padded) bytes.reserve(cut + kParsePadding);
      bytes.assign(whole, 0, cut);
      for (const auto shape : {ChatShape::ChatGpt, ChatShape::Claude}) {
        const auto result = parse(shape, bytes);
        if (!result) {
          EXPECT_TRUE(result.error().starts_with("conversations.json is not")) << cut;
        }
      }
    }
  }
}

}  // namespace
}  // namespace velmora::chat_export
