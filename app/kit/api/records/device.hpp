#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>
#include <iosfwd>
#include <optional>

#include "kit/json/decoded.hpp"

namespace velmora::kit::api {

struct DeviceAuthorization {
  QString deviceCode;
  QString userCode;
  QString verificationUri;
  std::optional<QString> verificationUriComplete;
  std::optional<std::int64_t> interval;
  std::optional<std::int64_t> expiresIn;

  // The complete address when present (even empty), else the plain one; none when it does not parse.
  std::optional<QUrl> openURL() const;
  // openURL when the browser may be handed it (isOpenableVerificationPage), else none.
  std::optional<QUrl> pageToOpen() const;

  static constexpr const char* wireName = "DeviceAuthorization";
  static json::Decoded<DeviceAuthorization> fromJson(const nlohmann::json& value);
  friend bool operator==(const DeviceAuthorization&, const DeviceAuthorization&) = default;
};

// Whether a sign-in page may go to the browser: https, or http to this machine, where the
// code cannot be read or swapped on the way.
bool isOpenableVerificationPage(const QUrl& url);

// One token poll's outcome. Its textual form never holds the token.
class DevicePoll {
 public:
  enum class Kind { Issued, Pending, SlowDown };

  DevicePoll() = default;
  static DevicePoll issued(QString accessToken) { return DevicePoll(Kind::Issued, std::move(accessToken)); }
  static DevicePoll pending() { return DevicePoll(Kind::Pending, {}); }
  static DevicePoll slowDown() { return DevicePoll(Kind::SlowDown, {}); }

  Kind kind() const { return kind_; }
  const QString& accessToken() const { return token_; }  // empty unless issued
  QString description() const;

  friend bool operator==(const DevicePoll&, const DevicePoll&) = default;

 private:
  DevicePoll(Kind kind, QString token) : kind_(kind), token_(std::move(token)) {}

  Kind kind_ = Kind::Pending;
  QString token_;
};

std::ostream& operator<<(std::ostream& out, const DevicePoll& poll);

}  // namespace velmora::kit::api
