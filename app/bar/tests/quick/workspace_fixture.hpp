#pragma once

#include <QLocale>
#include <QTemporaryDir>
#include <QVariantList>

#include <functional>
#include <memory>

#include "kit/accounts/testing/workspace_rig.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "kit/wiki/wiki_pages.hpp"
#include "scripted_service.hpp"

namespace velmora::bar::testing {

// The window's workspace model over saved sign-ins, for the view tests of the window and of
// the pages that reach the service through it (Usage, Agent Sessions): each call that makes
// a model starts a new script and new saved sign-ins. Numbers, money and dates are written
// the US English way while the fixture lives, so the tests can name them.
class WorkspaceFixture : public ScriptedService {
  Q_OBJECT

 public:
  explicit WorkspaceFixture(QObject* parent = nullptr);
  ~WorkspaceFixture() override;

  // Signed in to the workspace "w1" ("One").
  Q_INVOKABLE velmora::kit::accounts::WorkspaceModel* fresh();
  // Signed in to the saved workspaces [{id, name}…] with `activeId` the active one (an empty id:
  // a sign-in not labelled with its workspace); none saved: signed out. GET /v1/me answers
  // for the active one.
  Q_INVOKABLE velmora::kit::accounts::WorkspaceModel* over(const QVariantList& saved, const QString& activeId);
  // Signed in to "ws_1" ("One"), but the keyring will not give its token: `why` is "locked",
  // "unavailable" or "failed".
  Q_INVOKABLE velmora::kit::accounts::WorkspaceModel* unreadable(const QString& why);
  // Saves one more sign-in where the last model reads, made active; the model sees it on its
  // next reload.
  Q_INVOKABLE void save(const QString& id, const QString& name);
  // The keyring keeps the active sign-in of the last model on its next sign-out, saying `why`.
  Q_INVOKABLE void keepOnSignOut(const QString& why);
  // The Wiki pages of the last model made, as the app makes them, their kept drafts in a folder
  // of the fixture's. GET /v1/sources/projects answers with none.
  Q_INVOKABLE velmora::kit::wiki::WikiPages* wikiPages();

 private:
  const QLocale locale_;  // the default before the fixture's
  kit::accounts::WorkspaceModel* owned(kit::accounts::WorkspaceModel& model);
  // The sign-ins of `over` saved in a new rig; `beforeReading` runs before the model reads them.
  kit::accounts::WorkspaceModel* makeOver(const QVariantList& saved, const QString& activeId,
                                          const std::function<void(kit::testing::WorkspaceRig&)>& beforeReading);

  kit::testing::WorkspaceRig signedIn_;  // the one of `fresh`, its sign-in saved once
  std::unique_ptr<kit::testing::WorkspaceRig> rig_;  // the one of `over`
  // The one before: a page may still hold its model until the event loop turns.
  std::unique_ptr<kit::testing::WorkspaceRig> retired_;
  kit::accounts::WorkspaceModel* last_ = nullptr;
  QTemporaryDir drafts_;
  std::unique_ptr<kit::wiki::WikiPages> wikiPages_;  // over `last_`
};

}  // namespace velmora::bar::testing
