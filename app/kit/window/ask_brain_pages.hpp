#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <memory>
#include <optional>

#include "kit/ask/ask_page_model.hpp"
#include "kit/brain/brain_access.hpp"
#include "kit/brain/brain_page_model.hpp"

namespace velmora::kit::accounts {
class WorkspaceModel;
}
namespace velmora::kit::platform {
class UrlOpener;
}

namespace velmora::kit::window {

class Router;

// Makes the Ask and Brain pages' models over the app's workspace model, so each page reaches
// the service only through its call road. Every page gets a model of its own, owned by the
// page's item: it starts empty and goes with the page.
class AskBrainPages : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app")
  Q_PROPERTY(velmora::kit::brain::BrainAccess* brainAccess READ brainAccess CONSTANT)

 public:
  // `workspace`, `router` and `opener` outlive this. `cannedFolder`: the Brain pages answer from
  // that folder. `launchQuestion`: asked by the first Ask page shown.
  AskBrainPages(accounts::WorkspaceModel& workspace, Router& router, platform::UrlOpener& opener,
                std::optional<QString> cannedFolder, std::optional<QString> launchQuestion, QObject* parent = nullptr);
  ~AskBrainPages() override;

  brain::BrainAccess* brainAccess() { return access_.get(); }

  Q_INVOKABLE velmora::kit::ask::AskPageModel* makeAsk(QObject* owner);
  // Checks again whenever the sign-ins or the signed-in identity change.
  Q_INVOKABLE velmora::kit::brain::BrainPageModel* makeBrain(QObject* owner);
  // The launch question the first time, "" from then on: it is asked once.
  Q_INVOKABLE QString takeLaunchQuestion();

 private:
  accounts::WorkspaceModel& workspace_;
  Router& router_;
  platform::UrlOpener& opener_;
  std::unique_ptr<brain::BrainAccess> access_;
  std::optional<QString> launchQuestion_;
};

}  // namespace velmora::kit::window
