/*
 * Compares rendered replies byte for byte with the expected text. Many of the documents are
 * incomplete, with members missing, empty or of the wrong type, because those show what the
 * fallbacks print.
 */
#include "knowledge/render.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace velmora::knowledge {
namespace {

using nlohmann::json;

TEST(RenderAnswer, CitationsOrAWarning) {
  // The second citation has a number for a title and no address; both read as "", yet the entry
  // keeps its number.
  const auto cited = render_answer(json::parse(
      R"({"answer":"Yes.","citations":[{"title":"Deploys","url":"https://w/deploys"},{"title":5}]})"));
  EXPECT_EQ(cited.out, "Yes.\n\n[1] Deploys <https://w/deploys>\n[2]  <>\n");
  EXPECT_EQ(cited.warning, "");
  // An empty array, an object in place of the array and a missing member all count as no
  // citations, and none leaves a trailing blank line.
  for (const char* reply : {R"({"answer":"Maybe.","citations":[]})", R"({"answer":"Maybe.","citations":{}})",
                            R"({"answer":"Maybe."})"}) {
    const auto bare = render_answer(json::parse(reply));
    EXPECT_EQ(bare.out, "Maybe.\n") << reply;
    EXPECT_EQ(bare.warning, "warning: the answer has no citations; treat it with caution\n");
  }
}

TEST(RenderSearch, ResultsAndTheTwoEmptyForms) {
  // The second result has an empty snippet, which adds no line, and no address, which leaves the
  // brackets empty.
  EXPECT_EQ(render_search(json::parse(R"({"results":[{"title":"A","url":"u","snippet":"s"},{"title":"B","snippet":""}]})")),
            "[1] A\n    <u>\n    s\n[2] B\n    <>\n");
  EXPECT_EQ(render_search(json::parse(R"({"results":[],"match":"none"})")), "No confident match.\n");
  // "weak" and a missing match both get the plain wording; only "none" gets the other.
  EXPECT_EQ(render_search(json::parse(R"({"results":[],"match":"weak"})")), "No results.\n");
  EXPECT_EQ(render_search(json::parse(R"({})")), "No results.\n");
}

TEST(RenderSmallReplies, NotePageSecurityPage) {
  EXPECT_EQ(render_note(json::parse(R"({"id":"n1","url":"https://w/n1"})")), "Noted: https://w/n1\n");
  // An empty address counts as none, so the id is shown instead.
  EXPECT_EQ(render_note(json::parse(R"({"id":"n1","url":""})")), "Noted: n1\n");
  EXPECT_EQ(render_page(json::parse(R"({"markdown":"# T\n"})")), "# T\n");
  EXPECT_EQ(render_page(json::parse(R"({"markdown":"# T"})")), "# T\n");
  EXPECT_EQ(render_page(json::parse(R"({})")), "\n");

  const auto built = json::parse(
      R"({"slug":"security","version":3,"classes":[1,2],"reference_version":"r7","url":"https://w/security"})");
  EXPECT_EQ(render_security_page(built, true), "Built security (version 3, 2 classes, reference r7): https://w/security\n");
  // A string version keeps its JSON quotes, missing classes count as 0, and a missing reference
  // leaves only the space before the bracket.
  EXPECT_EQ(render_security_page(json::parse(R"({"slug":"s","version":"v2"})"), false),
            "Built s (version \"v2\", 0 classes, reference ). Its address could not be read, so open it from the wiki "
            "by its name.\n");
  // Only the first 25 characters are compared, exactly the length of the expected text, because
  // the missing version is the point here.
  EXPECT_EQ(render_security_page(json::parse(R"({"slug":"s"})"), false).substr(0, 25), "Built s (version null, 0 ");
}

TEST(RenderLists, SourcesProjectsPublished) {
  EXPECT_EQ(render_sources(json::parse(R"({"sources":[
      {"created_at":"2024-01-02","kind":"import","project":"web","path":"a.md","id":"s1"},
      {"created_at":"2024-01-01","kind":"agent_log","project":"","path":"b","id":"s2"}],"next_cursor":"c2"})")),
            "2024-01-02  import  web  a.md  s1\n2024-01-01  agent_log  -  b  s2\nMore: --cursor c2\n");
  // An empty cursor means there is no further page, so no "More" line follows.
  EXPECT_EQ(render_sources(json::parse(R"({"sources":[],"next_cursor":""})")), "No sources.\n");
  // -1 and 2.5 are not counts: they show as 0, and their projects stay in the list.
  EXPECT_EQ(render_projects(json::parse(R"({"projects":[{"project":"web","sources":3},{"project":"x","sources":-1},
      {"project":"y","sources":2.5}]})")),
            "web  (3 source(s))\nx  (0 source(s))\ny  (0 source(s))\n");
  EXPECT_EQ(render_projects(json::parse(R"({})")), "No projects.\n");
  EXPECT_EQ(render_published(json::parse(R"({"pages":[{"slug":"faq","title":"FAQ","url":"https://p/faq"}]})")),
            "faq  FAQ  https://p/faq\n");
  EXPECT_EQ(render_published(json::parse(R"({"pages":[]})")), "Nothing is published.\n");
}

}  // namespace
}  // namespace velmora::knowledge
