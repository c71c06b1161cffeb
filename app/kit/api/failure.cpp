/*
 * Puts a Failure into words twice over, once for people and once for streams, by trying its
 * alternatives in turn.
 */
#include "kit/api/failure.hpp"

#include <ostream>

namespace velmora::kit::api {

QString description(const Failure& failure) {
  if (const auto* error = std::get_if<APIError>(&failure)) return error->errorDescription();
  if (std::holds_alternative<Cancelled>(failure)) return QStringLiteral("Cancelled.");
  // Two of the three kinds are ruled out by now; a fourth would make this std::get throw.
  return std::get<EncodeError>(failure).message;
}

std::ostream& operator<<(std::ostream& out, const Failure& failure) {
  if (const auto* error = std::get_if<APIError>(&failure)) return out << *error;
  if (std::holds_alternative<Cancelled>(failure)) return out << "cancelled";
  return out << "encode error: " << std::get<EncodeError>(failure).message.toStdString();
}

}  // namespace velmora::kit::api
