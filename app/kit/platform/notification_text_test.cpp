/*
 * Checks the escaped body in full, the plain body for leftover secrets and the title for staying
 * unchanged. The expected strings show the order of work: secrets are replaced by three bullets
 * first, then the markup characters left over become entities.
 */
#include "kit/platform/notification_text.hpp"

#include <gtest/gtest.h>

namespace velmora::kit::platform {
namespace {

TEST(NotificationText, BodyIsMaskedThenEscapedTitleStaysAsIs) {
  const QString bullets = QStringLiteral("\u2022\u2022\u2022");
  struct Case {
    const char* name;
    QString body;
    QString expected;
  };
  // An ampersand that already begins an entity is escaped again, so the reader sees the text as it
  // was typed.
  const Case cases[] = {
      {"plain", "3 sessions uploaded", "3 sessions uploaded"},
      {"markup", "<b>bold</b> & <a href=\"x\">link</a>", "&lt;b&gt;bold&lt;/b&gt; &amp; &lt;a href=\"x\"&gt;link&lt;/a&gt;"},
      {"entity stays literal", "&amp; is written &amp;", "&amp;amp; is written &amp;amp;"},
      {"token masked before escaping", "GET /x?token=s3cr3t failed & retried",
       "GET /x?token=" + bullets + " failed &amp; retried"},
      {"personal token between tags", "<vlm_AbC12> refused", "&lt;" + bullets + "&gt; refused"},
      {"quotes and breaks kept", "it's \"odd\"\nsecond line", "it's \"odd\"\nsecond line"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NotificationText text = notificationText(QStringLiteral("A <title> & more"), c.body);
    EXPECT_EQ(text.body, c.expected);
    // Looks for the two secret markers used in the rows; a row without a secret passes trivially.
    EXPECT_EQ(text.plainBody.contains(u"s3cr3t") || text.plainBody.contains(u"vlm_"), false);
    EXPECT_EQ(text.title, QStringLiteral("A <title> & more"));
  }
}

}  // namespace
}  // namespace velmora::kit::platform
