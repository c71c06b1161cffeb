#include "kit/wiki/wiki_pages.hpp"

#include "kit/accounts/workspace_model.hpp"
#include "kit/wiki/wiki_roads.hpp"

namespace velmora::kit::wiki {

WikiPages::WikiPages(Make make, ActiveWorkspace active, QObject* parent)
    : QObject(parent), make_(std::move(make)), active_(std::move(active)) {}

WikiPages::~WikiPages() = default;

WikiModel* WikiPages::model() {
  if (!model_) {
    model_ = make_();
    workspace_ = active_();
  }
  return model_.get();
}

bool WikiPages::hasUnsavedEdits() const { return model_ && model_->editing() && model_->isDirty(); }

bool WikiPages::keepDraft() { return !model_ || model_->keepDraft(); }

void WikiPages::workspacesChanged() {
  if (!model_ || active_() == workspace_) return;
  // Handed out to the page that shows it: deleted once that page has let go of it.
  model_.release()->deleteLater();
  workspace_.reset();
  emit modelChanged();
}

std::unique_ptr<WikiPages> workspaceWikiPages(accounts::WorkspaceModel& workspace, KeptDrafts drafts) {
  auto pages = std::make_unique<WikiPages>(
      [&workspace, drafts = std::move(drafts)] {
        WikiOptions options;
        // A sign-in not labelled with its workspace keeps its drafts under none.
        options.drafts = WikiDrafts{drafts, workspace.activeId().value_or(QString())};
        return std::make_unique<WikiModel>(workspaceRoads(workspace), [&workspace] { return workspace.serverURL(); },
                                           std::move(options));
      },
      [&workspace] { return workspace.activeId(); });
  QObject::connect(&workspace, &accounts::WorkspaceModel::workspacesChanged, pages.get(), &WikiPages::workspacesChanged);
  return pages;
}

}  // namespace velmora::kit::wiki
