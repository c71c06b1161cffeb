/*
 * Checks the three public functions against tables of accepted and refused inputs. Refused cases
 * mostly sit beside an accepted near twin, differing in one character, one escape or one byte of
 * length, so a rule that loosens or tightens shows up as a named case.
 */
#include "velmora_brain_reads/brain_reads.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmora_brain_reads {
namespace {

TEST(ViewAllowlist, FiveReadsWithTheirQueryKeys) {
  // Owning strings, since two cases build their query from a temporary that a view would outlive.
  struct Case {
    std::string path;
    std::string query;
    bool allowed;
  };
  // Repeated keys and a key without a value are accepted, while key case matters. The two long
  // searches sit on the size limit: "q=" and 1022 letters make 1024 bytes, one more letter is too
  // many.
  const Case cases[] = {
      {"/v1/graph", "", true},
      {"/v1/graph", "project=app&kind=page&limit=2000", true},
      {"/v1/graph", "limit=1&limit=2", true},
      {"/v1/graph", "limit", true},
      {"/v1/graph", "since=1", false},
      {"/v1/graph", "limit=1&", false},
      {"/v1/graph", "=1", false},
      {"/v1/graph", "limit=1=2", false},
      {"/v1/graph", "Limit=1", false},
      {"/v1/search", "q=a+b&limit=8", true},
      {"/v1/search", "q=%27a%27*~._-", true},
      {"/v1/search", "q=a,b", false},
      {"/v1/search", "q=it's", false},
      {"/v1/search", "q=(a)", false},
      {"/v1/search", "q=" + std::string(1022, 'a'), true},
      {"/v1/search", "q=" + std::string(1023, 'a'), false},
      {"/v1/graph/activity", "since=2024-01-01T00%3A00%3A00Z", true},
      {"/v1/graph/activity", "since=2024-01-01T00:00:00Z", false},
      {"/v1/graph/activity", "cursor=1", false},
      {"/v1/workspaces/me", "", true},
      {"/v1/workspaces/me", "x=1", false},
      {"/v1/workspaces/me", "&", false},
      {"/v1", "", false},
      {"/v1/", "", false},
      {"/v1/graph/", "", false},
      {"/v1/Graph", "", false},
      {"/v1/graph/activity/x", "", false},
      {"/v1/notes", "", false},
      {"/v1/pages/deploys", "", true},
      {"/v1/pages/caf%C3%A9", "", true},
      {"/v1/pages/a.b_c~d-e", "", true},
      {"/v1/pages/deploys", "rev=1", false},
      {"/v1/pages/", "", false},
      {"/v1/pages/a/b", "", false},
      {"/v1/pages/a b", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(may_forward(c.path, c.query), c.allowed) << c.path << " ? " << c.query;
}

TEST(ViewAllowlist, SlugsAreCheckedDecodedButNeverLeaveAsOneSegment) {
  struct Case {
    const char* slug;
    bool allowed;
  };
  // "%2e" and ".%2e" pass the raw character check and are refused for what they decode to, whereas
  // "..." is an ordinary name. In "a%%41" the second "%" is no hexadecimal digit.
  const Case cases[] = {
      {"deploys", true}, {"%41", true},     {"caf%c3%a9", true}, {"a.b", true},     {"...", true},
      {".", false},      {"..", false},     {"%2e", false},      {"%2E%2e", false}, {".%2e", false},
      {"a%2Fb", false},  {"a%5Cb", false},  {"a%3Fb", false},    {"a%23b", false},  {"a%00b", false},
      {"a%0Ab", false},  {"a%7Fb", false},  {"a%", false},       {"a%4", false},    {"a%zz", false},
      {"a%%41", false},  {"a\\b", false},   {"a?b", false},      {"", false},       {"a/b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(page_slug(c.slug), c.allowed) << c.slug;
}

TEST(ViewAllowlist, PlainQueries) {
  EXPECT_TRUE(plain_query("x=1&y=a%20b*+-._~"));
  EXPECT_TRUE(plain_query(std::string(1024, 'a')));
  EXPECT_FALSE(plain_query(std::string(1025, 'a')));
  // The last text is a raw two-byte UTF-8 letter: bytes outside ASCII are refused here unless they
  // come percent-escaped.
  for (const char* refused : {"x=1,2", "x='a'", "x=(a)", "x=a b", "x=a:b", "x=a/b", "x=a#b", "x=\xc3\xa9"}) {
    EXPECT_FALSE(plain_query(refused)) << refused;
  }
}

}  // namespace
}  // namespace velmora_brain_reads
