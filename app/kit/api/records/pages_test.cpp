/*
 * Pins which JSON the page, note, answer, job and search records accept, and the values derived
 * from them. Tables of literal JSON say whether each text decodes; the other tests build records
 * directly and check slugs, titles and dates. The slug tests go through SearchResult, Citation and
 * NoteResult, so a change to the shared parsing shows up here.
 */
#include "kit/api/records/pages.hpp"

#include <gtest/gtest.h>

#include "kit/api/records/answer.hpp"
#include "kit/api/records/search.hpp"
#include "kit/api/testing/decode_json.hpp"
#include "kit/api/testing/printers.hpp"

namespace velmora::kit::api {
namespace {

using testing::decodesAsTabled;
using testing::decodeJson;

// Null passes for members with a fallback and fails for slug, and unknown members are ignored.
// Version takes integers only: the text "7", the floating-point 7.0 and 2^63, one past the signed
// 64-bit range, all fail.
TEST(PageRecords, DecodeByTheirTables) {
  EXPECT_TRUE(decodesAsTabled<Page>({
      {R"({"slug":"a"})", true},
      {R"({"slug":"a","markdown":null,"title":null,"backlinks":null,"citations":null})", true},
      {R"({"slug":"a","unknown":{"x":[1]}})", true},
      {R"({"slug":"a","version":7})", true},
      {R"({})", false},
      {R"({"slug":null})", false},
      {R"({"slug":7})", false},
      {R"({"slug":"a","version":"7"})", false},
      {R"({"slug":"a","version":7.0})", false},
      {R"({"slug":"a","version":9223372036854775808})", false},
      {R"({"slug":"a","backlinks":["x",1]})", false},
      {R"({"slug":"a","citations":[{"url":"u"}]})", false},
      {R"(["slug"])", false},
  }));
  EXPECT_TRUE(decodesAsTabled<PageSummary>({
      {R"({"slug":"a","version":7,"updated_at":"2024-05-01T10:00:00Z"})", true},
      {R"({"slug":"a","version":"7"})", false},
      {R"({"version":7})", false},
  }));
  // Redacted is a number and unchanged a boolean, so 1 is not accepted for the latter.
  EXPECT_TRUE(decodesAsTabled<NoteResult>({
      {R"({"id":"notes/a","version":3,"redacted":0,"unchanged":false})", true},
      {R"({"id":"notes/a","version":"3"})", false},
      {R"({"id":"notes/a","unchanged":1})", false},
      {R"({"url":"u"})", false},
  }));
  // An empty object is a valid answer, but what is present must still fit: the citation lacks a
  // title, and 2.5 is no integer.
  EXPECT_TRUE(decodesAsTabled<Answer>({
      {R"({})", true},
      {R"({"answer":null,"status":"pending","poll":"/v1/model-jobs/1","retry_after":2})", true},
      {R"({"citations":[{"url":"u"}]})", false},
      {R"({"retry_after":2.5})", false},
  }));
  EXPECT_TRUE(decodesAsTabled<JobState>({{R"({"status":"queued"})", true}, {R"({})", false}, {R"({"status":1})", false}}));
  EXPECT_TRUE(decodesAsTabled<PagesEnvelope>({{R"({"pages":[]})", true}, {R"({})", false}, {R"({"pages":[{}]})", false}}));
  EXPECT_TRUE(decodesAsTabled<SearchEnvelope>({
      {R"({"results":[]})", true},
      {R"({"results":[{"title":"t","url":"/w/a"}]})", true},
      {R"({})", false},
      {R"({"results":[{"title":"t"}]})", false},
  }));
}

// A missing or null member must leave the same record as one never set, which the whole-record
// comparisons check.
TEST(PageRecords, FillTheirFallbacks) {
  const auto page = decodeJson<Page>(R"({"slug":"a","markdown":null})");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(*page, (Page{.slug = "a"}));
  const auto answer = decodeJson<Answer>("{}");
  EXPECT_EQ(*answer, Answer{});
  EXPECT_FALSE(answer->isPending());
  EXPECT_EQ(decodeJson<PageSummary>(R"({"slug":"a","version":7})")->version, 7);
}

// Only an absent or empty title gives way to the slug; a title of one space counts as a title.
TEST(PageRecords, DisplayTitle) {
  EXPECT_EQ((Page{.slug = "s"}).displayTitle(), "s");
  EXPECT_EQ((Page{.slug = "s", .title = ""}).displayTitle(), "s");
  EXPECT_EQ((Page{.slug = "s", .title = " "}).displayTitle(), " ");
  EXPECT_EQ((Page{.slug = "s", .title = "Launch"}).displayTitle(), "Launch");
}

TEST(PageRecords, SlugFromURL) {
  struct Case {
    const char* url;
    std::optional<QString> slug;
  };
  // A non-empty slug in the query beats the path, and otherwise the last non-empty path piece is
  // used. In "slug=&slug=gamma" the first, empty one decides, so the path gives "beta". The query
  // name is case-sensitive, and percent escapes are decoded in both places.
  for (const Case& c : std::vector<Case>{
           {"/w/acme/launch-plan", "launch-plan"},
           {"/w/acme/launch-plan/", "launch-plan"},
           {"https://brain.test/w/acme/launch-plan?x=1", "launch-plan"},
           {"/wiki?slug=alpha", "alpha"},
           {"/p/beta?slug=", "beta"},
           {"/p/beta?slug=&slug=gamma", "beta"},
           {"/p/beta?Slug=gamma", "beta"},
           {"/", std::nullopt},
           {"", std::nullopt},
           {"/w/a%20b", "a b"},
           {"/wiki?slug=a%20b", "a b"},
           {"http://[bad", std::nullopt},
       }) {
    EXPECT_EQ(SearchResult::slug(c.url), c.slug) << c.url;
  }
  EXPECT_EQ((Citation{.title = "t"}).slug(), std::nullopt);
  EXPECT_EQ((Citation{.title = "t", .url = "/w/x/y"}).slug(), "y");
  EXPECT_EQ((SearchResult{.title = "t", .url = "/wiki?slug=z"}).slug(), "z");
}

TEST(PageRecords, NoteSlugIsTheLastPieceOfItsId) {
  // A trailing slash is skipped, so "a/b/" gives "b". An id with no non-empty piece comes back
  // unchanged, as "//" does.
  for (const auto& [id, slug] : std::vector<std::pair<QString, QString>>{
           {"notes/launch-plan", "launch-plan"}, {"launch-plan", "launch-plan"}, {"a/b/", "b"}, {"", ""}, {"//", "//"}}) {
    EXPECT_EQ((NoteResult{.id = id}).slug(), slug) << id;
  }
}

TEST(PageRecords, UpdatedDateReadsTheServiceTimeStamp) {
  // Noon at an offset of +02:00 is 10:00 in UTC, so this fails if the offset is ignored.
  EXPECT_EQ((PageSummary{.slug = "a", .updatedAt = "2024-05-01T12:00:00+02:00"}).updatedDate(),
            QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
  // A date without a time is not accepted as a time stamp.
  EXPECT_EQ((PageSummary{.slug = "a", .updatedAt = "2024-05-01"}).updatedDate(), std::nullopt);
  EXPECT_EQ((PageSummary{.slug = "a"}).updatedDate(), std::nullopt);
}

}  // namespace
}  // namespace velmora::kit::api
