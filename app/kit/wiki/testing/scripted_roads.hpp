#pragma once

#include <QUrl>

#include <memory>

#include "kit/api/testing/scripted_transport.hpp"
#include "kit/wiki/wiki_roads.hpp"

namespace velmora::kit::testing {

// The Wiki page's roads straight to a scripted transport, as a signed-in client of `server`.
wiki::WikiRoads scriptedWikiRoads(std::shared_ptr<ScriptedTransport> transport,
                                  QUrl server = QUrl(QStringLiteral("https://brain.test")));

}  // namespace velmora::kit::testing
