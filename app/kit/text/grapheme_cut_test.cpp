/*
 * Checks that the cut counts grapheme clusters, never splits one, and adds the ellipsis only when
 * something was removed.
 */
#include "kit/text/grapheme_cut.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::text {
namespace {

TEST(GraphemeCut, CountsUserPerceivedCharacters) {
  const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");  // one cluster, 8 units
  const QString accented = QStringLiteral("e\u0301");                                   // one cluster, 2 units
  // The mixed case has 11 units but three clusters. It is longer than its limit of 3 in units, so
  // it must be walked cluster by cluster to be found whole.
  const struct {
    const char* name;
    QString text;
    qsizetype limit;
    QString cut;
  } cases[] = {
      {"at the limit", QString(5, u'a'), 5, QString(5, u'a')},
      {"one over", QString(6, u'a'), 5, QString(5, u'a') + u'\u2026'},
      {"clusters longer than one unit fit", family + accented + u'x', 3, family + accented + u'x'},
      {"a cluster is never split", family + family, 1, family + u'\u2026'},
      {"combining mark stays with its letter", accented + accented + accented, 2, accented + accented + u'\u2026'},
      {"empty", QString(), 0, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cutGraphemes(c.text, c.limit), c.cut);
  }
}

// The full body equals the limit in units and returns without any counting. One more letter sends
// it through the walk, which stops at 60,000 with a unit left over, so the ellipsis replaces the
// "z".
TEST(GraphemeCut, SixtyThousandCharactersStayWholeOneMoreIsCut) {
  const QString body(60'000, u'\u05D0');  // RTL letters are characters like any other
  EXPECT_EQ(cutGraphemes(body, 60'000), body);
  const QString longer = body + u'z';
  EXPECT_EQ(cutGraphemes(longer, 60'000), body + u'\u2026');
}

}  // namespace
}  // namespace velmora::kit::text
