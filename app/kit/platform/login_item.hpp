#pragma once

#include <QString>

#include <expected>

// Whether the app starts when the user logs in.
namespace velmora::kit::platform {

class LoginItem {
 public:
  virtual ~LoginItem() = default;
  virtual bool isEnabled() const = 0;
  // The failure's description, for the menu.
  virtual std::expected<void, QString> setEnabled(bool on) = 0;
};

}  // namespace velmora::kit::platform
