/*
 * Runs slug_of over pairs of URL and expected slug, covering good and malformed escapes, the match
 * on the key and the fallback to the whole URL.
 */
#include "eval/slug.hpp"

#include <gtest/gtest.h>

namespace velmora::eval {
namespace {

TEST(SlugOf, DecodesTheSlugQueryValueOrKeepsTheWholeUrl) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://w/p?slug=a%2Fb&x=1", "a/b"},
      {"https://w/p?slug=caf%C3%A9", "caf\u00e9"},
      {"https://w/p?slug=a+b", "a+b"},
      {"https://w/p?x=1&slug=deploy", "deploy"},
      {"https://w/p?slug=100%", "100%"},
      {"https://w/p?slug=%zz%4", "%zz%4"},
      {"https://w/p?slug=%ff", "\ufffd"},
      {"https://w/p?xslug=a&slug=b", "b"},
      {"https://w/p?page=x", "https://w/p?page=x"},
      {"https://w/deploy", "https://w/deploy"},
      {"", ""},
  };
  // Prints the URL on a mismatch, since the cases share one test.
  for (const auto& [url, slug] : cases) EXPECT_EQ(slug_of(url), slug) << url;
}

}  // namespace
}  // namespace velmora::eval
