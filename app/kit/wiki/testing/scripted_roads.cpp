/*
 * Builds the wiki's five roads so that their calls end at one shared scripted transport. A road
 * takes an operation, gives it a new client with a fixed token, and hands back the awaited answer.
 */
#include "kit/wiki/testing/scripted_roads.hpp"

#include "kit/api/records/sources.hpp"

namespace velmora::kit::testing {
namespace {

// Arguments by value: the frame owns what it uses while it waits.
template <class T>
QCoro::Task<api::Result<T>> scriptedWikiCall(std::shared_ptr<ScriptedTransport> transport, QUrl server,
                                             api::ApiOperation<T> operation) {
  auto running = operation(api::APIClient(server, QStringLiteral("tok"), transport));
  co_return co_await std::move(running);
}

// The returned function holds its own copies of the transport pointer and the address, since it is
// called long after these references may have gone.
template <class T>
api::ApiRoad<T> scriptedWikiRoad(const std::shared_ptr<ScriptedTransport>& transport, const QUrl& server) {
  return [transport, server](api::ApiOperation<T> operation) {
    return scriptedWikiCall<T>(transport, server, std::move(operation));
  };
}

}  // namespace

wiki::WikiRoads scriptedWikiRoads(std::shared_ptr<ScriptedTransport> transport, QUrl server) {
  return wiki::WikiRoads{
      .pages = scriptedWikiRoad<std::vector<api::PageSummary>>(transport, server),
      .page = scriptedWikiRoad<api::Page>(transport, server),
      .search = scriptedWikiRoad<std::vector<api::SearchResult>>(transport, server),
      .note = scriptedWikiRoad<api::NoteResult>(transport, server),
      .projects = scriptedWikiRoad<std::vector<api::SourceProject>>(transport, server),
  };
}

}  // namespace velmora::kit::testing
