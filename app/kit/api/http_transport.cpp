#include "kit/api/http_transport.hpp"

namespace velmora::kit {

QByteArray HTTPRequest::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

}  // namespace velmora::kit
