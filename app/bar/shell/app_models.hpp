#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

namespace velmora::kit::accounts {
class WorkspaceModel;
}
namespace velmora::kit::sync_control {
class BarModel;
}
namespace velmora::kit::this_computer {
class SessionsModel;
}
namespace velmora::kit::runner {
class RunnerModel;
}
namespace velmora::kit::tray {
class TrayMenuModel;
}
namespace velmora::kit::update {
class UpdateModel;
}
namespace velmora::kit::wiki {
class WikiPages;
}
namespace velmora::kit::window {
class AskBrainPages;
class Router;
}  // namespace velmora::kit::window

namespace velmora::bar {

// The models the app makes once and keeps, as the window's QML takes them: one typed object
// the window hands down, each page taking the models it reads. A view test makes one with
// only the models its page reads; the rest stay null.
class AppModels : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("kit/accounts/workspace_model.hpp")
  Q_MOC_INCLUDE("kit/navigation/router.hpp")
  Q_MOC_INCLUDE("kit/runner/runner_model.hpp")
  Q_MOC_INCLUDE("kit/sync_control/bar_model.hpp")
  Q_MOC_INCLUDE("kit/this_computer/sessions_model.hpp")
  Q_MOC_INCLUDE("kit/tray/tray_menu_model.hpp")
  Q_MOC_INCLUDE("kit/update/update_model.hpp")
  Q_MOC_INCLUDE("kit/wiki/wiki_pages.hpp")
  Q_MOC_INCLUDE("kit/window/ask_brain_pages.hpp")
  Q_PROPERTY(velmora::kit::window::Router* router MEMBER router NOTIFY modelsChanged FINAL)
  Q_PROPERTY(velmora::kit::sync_control::BarModel* bar MEMBER bar NOTIFY modelsChanged FINAL)
  Q_PROPERTY(velmora::kit::accounts::WorkspaceModel* workspace MEMBER workspace NOTIFY modelsChanged FINAL)
  Q_PROPERTY(velmora::kit::wiki::WikiPages* wikiPages MEMBER wikiPages NOTIFY modelsChanged FINAL)
  Q_PROPERTY(velmora::kit::this_computer::SessionsModel* sessions MEMBER sessions NOTIFY modelsChanged FINAL)
  Q_PROPERTY(velmora::kit::runner::RunnerModel* runner MEMBER runner NOTIFY modelsChanged FINAL)
  Q_PROPERTY(velmora::kit::update::UpdateModel* updates MEMBER updates NOTIFY modelsChanged FINAL)
  Q_PROPERTY(velmora::kit::window::AskBrainPages* pages MEMBER pages NOTIFY modelsChanged FINAL)
  Q_PROPERTY(velmora::kit::tray::TrayMenuModel* trayMenu MEMBER trayMenu NOTIFY modelsChanged FINAL)

 public:
  explicit AppModels(QObject* parent = nullptr) : QObject(parent) {}

  // Set once, before the first window is made; they outlive every window.
  kit::window::Router* router = nullptr;
  kit::sync_control::BarModel* bar = nullptr;
  kit::accounts::WorkspaceModel* workspace = nullptr;
  kit::wiki::WikiPages* wikiPages = nullptr;  // the Wiki page's model of the active workspace
  kit::this_computer::SessionsModel* sessions = nullptr;  // both local pages read it
  kit::runner::RunnerModel* runner = nullptr;
  kit::update::UpdateModel* updates = nullptr;
  kit::window::AskBrainPages* pages = nullptr;  // makes the Ask and Brain pages' models
  kit::tray::TrayMenuModel* trayMenu = nullptr;  // the window's own menu shows its entries

 signals:
  void modelsChanged();
};

}  // namespace velmora::bar
