/*
 * Feeds sample texts through linkWikilinks and compares the results with the expected text, so the
 * table of pairs is the rule book: which slugs and labels turn into page links and which brackets
 * stay as typed.
 */
#include "kit/api/testing/printers.hpp"
#include "kit/markdown/markdown.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::markdown {
namespace {

// Sits at the longest accepted slug: 128 letters become a link, and the same slug with one more
// letter stays plain text. The table below builds rows from it, so it must be defined first.
const std::string kLongSlug(128, 'a');

struct WikilinkCase {
  std::string text;
  std::string linked;
};

const WikilinkCase kWikilinkCases[] = {
    {"see [[onboarding-2]].", "see [onboarding-2](velmora://page/onboarding-2)."},
    {"[[faq|Questions]]", "[Questions](velmora://page/faq)"},
    {"[[a]][[b|B]]", "[a](velmora://page/a)[B](velmora://page/b)"},
    {"[[Upper]] [[with space]] [[under_score]]", "[[Upper]] [[with space]] [[under_score]]"},
    {"[[" + kLongSlug + "]]", "[" + kLongSlug + "](velmora://page/" + kLongSlug + ")"},
    {"[[" + kLongSlug + "a]]", "[[" + kLongSlug + "a]]"},
    {"[[x|two\nlines]]", "[two\nlines](velmora://page/x)"},
    {"[[x|]]", "[[x|]]"},
    {"[[[[x]]]]", "[[[x](velmora://page/x)]]"},
    {"[[x|*kept* [as] is]]", "[[x|*kept* [as] is]]"},
    {"[[x|*kept* as is]]", "[*kept* as is](velmora://page/x)"},
    {"no links at all", "no links at all"},
    {"é [[s]] ü", "é [s](velmora://page/s) ü"},
};

TEST(MarkdownWikilinks, RewritesEveryLink) {
  for (const auto& c : kWikilinkCases) {
    EXPECT_EQ(Markdown::linkWikilinks(QString::fromStdString(c.text)), QString::fromStdString(c.linked)) << c.text;
  }
}

}  // namespace
}  // namespace velmora::kit::markdown
