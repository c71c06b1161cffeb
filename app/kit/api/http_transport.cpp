/*
 * Looks up a request's headers without regard to case, and prints a request with its credentials
 * left out.
 */
#include "kit/api/http_transport.hpp"

#include <ostream>

namespace velmora::kit::api {

QByteArray HTTPRequest::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

std::ostream& operator<<(std::ostream& out, const HTTPRequest& request) {
  out << request.method.toStdString() << ' ' << request.url.toString(QUrl::FullyEncoded | QUrl::RemoveUserInfo).toStdString();
  for (const auto& [name, value] : request.headers) {
    // Compared without case, so "authorization" is masked as well; other headers are printed as
    // they are.
    const bool secret = name.compare("Authorization", Qt::CaseInsensitive) == 0;
    out << "\n" << name.toStdString() << ": " << (secret ? std::string("<redacted>") : value.toStdString());
  }
  return out;
}

}  // namespace velmora::kit::api
