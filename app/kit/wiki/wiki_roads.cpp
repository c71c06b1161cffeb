/*
 * Gives each field of WikiRoads the same route to the service, the workspace model's call, so that
 * the fields differ only in the type of answer.
 */
#include "kit/wiki/wiki_roads.hpp"

#include "kit/accounts/workspace_model.hpp"
#include "kit/api/records/sources.hpp"

namespace velmora::kit::wiki {

namespace {

template <class T>
api::ApiRoad<T> wikiCallRoad(accounts::WorkspaceModel& workspace) {
  // The model is held by reference and looked at only when an operation runs. The operation is
  // moved on, not copied.
  return [&workspace](api::ApiOperation<T> operation) { return workspace.call<T>(std::move(operation)); };
}

}  // namespace

WikiRoads workspaceRoads(accounts::WorkspaceModel& workspace) {
  return WikiRoads{
      .pages = wikiCallRoad<std::vector<api::PageSummary>>(workspace),
      .page = wikiCallRoad<api::Page>(workspace),
      .search = wikiCallRoad<std::vector<api::SearchResult>>(workspace),
      .note = wikiCallRoad<api::NoteResult>(workspace),
      .projects = wikiCallRoad<std::vector<api::SourceProject>>(workspace),
  };
}

}  // namespace velmora::kit::wiki
