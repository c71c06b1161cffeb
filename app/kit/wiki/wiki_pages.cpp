#include "kit/wiki/wiki_pages.hpp"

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

void WikiPages::workspacesChanged() {
  if (!model_ || active_() == workspace_) return;
  // Handed out to the page that shows it: deleted once that page has let go of it.
  model_.release()->deleteLater();
  workspace_.reset();
  emit modelChanged();
}

}  // namespace velmora::kit::wiki
