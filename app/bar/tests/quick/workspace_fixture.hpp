#pragma once

#include <QLocale>

#include "kit/accounts/testing/workspace_rig.hpp"
#include "kit/accounts/workspace_model.hpp"
#include "scripted_service.hpp"

namespace velmora::bar::testing {

// The window's workspace model, signed in to one workspace, for the view tests of the pages
// that reach the service through it (Usage, Agent Sessions): each `fresh` call starts a new
// script and a new model. Numbers, money and dates are written the US English way while the
// fixture lives, so the tests can name them.
class WorkspaceFixture : public ScriptedService {
  Q_OBJECT

 public:
  explicit WorkspaceFixture(QObject* parent = nullptr);
  ~WorkspaceFixture() override;

  Q_INVOKABLE velmora::kit::accounts::WorkspaceModel* fresh();

 private:
  const QLocale locale_;  // the default before the fixture's
  kit::testing::WorkspaceRig rig_;
};

}  // namespace velmora::bar::testing
