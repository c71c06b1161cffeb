#pragma once

#include <QString>

// What a desktop notification carries. The notification server reads the body as a small
// markup language, so outside text (error messages, names) must not bring tags or entities.
namespace velmora::kit::platform {

struct NotificationText {
  QString title;  // plain text: servers show the summary as it is
  QString body;   // secrets masked, then "&", "<" and ">" written as entities
  QString plainBody;  // secrets masked, for places that show plain text
  bool operator==(const NotificationText&) const = default;
};

NotificationText notificationText(const QString& title, const QString& body);

}  // namespace velmora::kit::platform
