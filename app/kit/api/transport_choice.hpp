#pragma once

#include <QStringList>

#include <memory>
#include <optional>

#include "kit/api/http_transport.hpp"

namespace velmora::kit::api {

// The transport every client of the app shares: the canned replay over the folder that
// follows the launch option --api-fixtures, else the network. Made once, on the main thread.
std::shared_ptr<HTTPTransport> chooseTransport(const QStringList& arguments);
// The folder that follows the first "--api-fixtures", when another argument follows it.
std::optional<QString> cannedFolder(const QStringList& arguments);

}  // namespace velmora::kit::api
