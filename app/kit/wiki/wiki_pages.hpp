#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>
#include <memory>
#include <optional>

#include "kit/wiki/wiki_model.hpp"

namespace velmora::kit::accounts {
class WorkspaceModel;
}

namespace velmora::kit::wiki {

// The Wiki page's model for the active workspace: made when the page first asks for it, kept
// while that workspace stays active (a draft outlives leaving the page), replaced when
// another workspace becomes active.
class WikiPages : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app")
  Q_PROPERTY(velmora::kit::wiki::WikiModel* model READ model NOTIFY modelChanged)

 public:
  using Make = std::function<std::unique_ptr<WikiModel>()>;
  using ActiveWorkspace = std::function<std::optional<QString>()>;

  WikiPages(Make make, ActiveWorkspace active, QObject* parent = nullptr);
  ~WikiPages() override;

  // The model of the active workspace, made on first use.
  WikiModel* model();
  // The editor holds changes that are not saved.
  bool hasUnsavedEdits() const;
  // The app has to end without asking: the editor's unsaved changes are kept for the next
  // opening of their page. False when there were some and they could not be kept.
  bool keepDraft();

 public slots:
  // The active workspace may have changed: a model of another workspace goes.
  void workspacesChanged();

 signals:
  void modelChanged();

 private:
  Make make_;
  ActiveWorkspace active_;
  std::unique_ptr<WikiModel> model_;
  std::optional<QString> workspace_;
};

// The app's Wiki pages over its workspace model: each model reaches the service through the
// workspace's call road, keeps an edit that could not be saved in `drafts` under the active
// workspace, and goes when another workspace becomes active. `workspace` outlives them.
std::unique_ptr<WikiPages> workspaceWikiPages(accounts::WorkspaceModel& workspace, KeptDrafts drafts);

}  // namespace velmora::kit::wiki
