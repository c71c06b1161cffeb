/*
 * Decodes the reply that starts a device sign-in, picks the web page to open for it, and gives a
 * poll result its printable form. The address goes through two gates: openURL checks that it
 * parses, then pageToOpen checks that its scheme may be handed to the browser.
 */
#include "kit/api/records/device.hpp"

#include <ostream>

#include "kit/api/api_client.hpp"
#include "kit/api/decode.hpp"
#include "kit/json/read.hpp"

namespace velmora::kit::api {

using json::ObjectReader;

std::optional<QUrl> DeviceAuthorization::openURL() const {
  const QString& chosen = verificationUriComplete ? *verificationUriComplete : verificationUri;
  if (chosen.isEmpty()) return std::nullopt;
  // Strict mode refuses a malformed address, where QUrl's default mode would try to repair it.
  QUrl url(chosen, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  return url;
}

std::optional<QUrl> DeviceAuthorization::pageToOpen() const {
  const auto url = openURL();
  if (!url || !isOpenableVerificationPage(*url)) return std::nullopt;
  return url;
}

bool isOpenableVerificationPage(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  // Plain http is accepted only where a token could be sent too; schemes such as file or ftp are
  // refused outright.
  return scheme == u"https" || (scheme == u"http" && APIClient::mayCarryToken(url));
}

json::Decoded<DeviceAuthorization> DeviceAuthorization::fromJson(const nlohmann::json& value) {
  ObjectReader r(value);
  return r.finish(DeviceAuthorization{
      .deviceCode = r.required<QString>("device_code"),
      .userCode = r.required<QString>("user_code"),
      .verificationUri = r.required<QString>("verification_uri"),
      .verificationUriComplete = r.optional<QString>("verification_uri_complete"),
      .interval = r.optional<std::int64_t>("interval"),
      .expiresIn = r.optional<std::int64_t>("expires_in"),
  });
}

QString DevicePoll::description() const {
  switch (kind_) {
    case Kind::Issued:
      return QStringLiteral("issued(<redacted>)");
    case Kind::Pending:
      return QStringLiteral("pending");
    case Kind::SlowDown:
      return QStringLiteral("slow_down");
  }
  // Reached only for a value outside the enum. With no default label, the compiler can warn when a
  // new kind lacks a case.
  return {};
}

// GoogleTest prints values through this operator, so the redaction also covers failed assertions.
std::ostream& operator<<(std::ostream& out, const DevicePoll& poll) { return out << poll.description().toStdString(); }

// The replies these records come in.
template Result<DeviceAuthorization> APIClient::decode<DeviceAuthorization>(const QByteArray&);

}  // namespace velmora::kit::api
