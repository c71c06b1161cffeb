#pragma once

#include <vector>

#include "kit/api/api_road.hpp"
#include "kit/api/records/answer.hpp"
#include "kit/api/records/pages.hpp"
#include "kit/api/records/search.hpp"
#include "kit/ask/project_list.hpp"

namespace velmora::kit::accounts {
class WorkspaceModel;
}

namespace velmora::kit::wiki {

// The Wiki page's roads to the service, one per kind of answer.
struct WikiRoads {
  api::ApiRoad<std::vector<api::PageSummary>> pages;
  api::ApiRoad<api::Page> page;
  api::ApiRoad<std::vector<api::SearchResult>> search;
  api::ApiRoad<api::NoteResult> note;
  ask::ProjectList::Road projects;
};

// Every road through the workspace model's call, which must outlive the roads' users.
WikiRoads workspaceRoads(accounts::WorkspaceModel& workspace);

}  // namespace velmora::kit::wiki
