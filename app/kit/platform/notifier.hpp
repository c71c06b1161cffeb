#pragma once

#include <QString>

// Shows one desktop notification, without sound. Title and body are plain text.
namespace velmora::kit::platform {

class Notifier {
 public:
  virtual ~Notifier() = default;
  virtual void notify(const QString& title, const QString& body) = 0;
};

}  // namespace velmora::kit::platform
