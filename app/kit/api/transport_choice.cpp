/*
 * Picks canned replies from a folder or the real network, depending on one launch option.
 */
#include "kit/api/transport_choice.hpp"

#include "kit/api/canned_transport.hpp"
#include "kit/api/network_transport.hpp"

namespace velmora::kit::api {

std::optional<QString> cannedFolder(const QStringList& arguments) {
  const qsizetype option = arguments.indexOf(QStringLiteral("--api-fixtures"));
  // As the last argument the option counts as absent; otherwise the next argument is taken as it
  // is.
  if (option < 0 || option + 1 >= arguments.size()) return std::nullopt;
  return arguments[option + 1];
}

std::shared_ptr<HTTPTransport> chooseTransport(const QStringList& arguments) {
  if (const auto folder = cannedFolder(arguments)) return std::make_shared<CannedTransport>(*folder);
  return std::make_shared<NetworkTransport>();
}

}  // namespace velmora::kit::api
