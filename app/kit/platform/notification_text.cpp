#include "kit/platform/notification_text.hpp"

#include "kit/api/scrub.hpp"

namespace velmora::kit::platform {

NotificationText notificationText(const QString& title, const QString& body) {
  // Masking first: the mask must not be escaped away, and an escaped token would no
  // longer look like one.
  const QString masked = api::Scrub::text(body);
  QString escaped;
  escaped.reserve(masked.size());
  for (const QChar c : masked) {
    if (c == u'&')
      escaped += QStringLiteral("&amp;");
    else if (c == u'<')
      escaped += QStringLiteral("&lt;");
    else if (c == u'>')
      escaped += QStringLiteral("&gt;");
    else
      escaped += c;
  }
  return {title, escaped, masked};
}

}  // namespace velmora::kit::platform
