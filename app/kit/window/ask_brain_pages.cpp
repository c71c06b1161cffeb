/*
 * Builds page models on demand and wires them to one shared workspace model. Their calls go
 * through askBrainRoad, while the server address, the token and the sign-in state are passed as
 * lambdas that read the model when called, not when the page is made. The launch question waits
 * here until it is taken.
 */
#include "kit/window/ask_brain_pages.hpp"

#include <utility>
#include <vector>

#include "kit/accounts/workspace_model.hpp"
#include "kit/api/records/answer.hpp"
#include "kit/api/records/sources.hpp"
#include "kit/navigation/router.hpp"

namespace velmora::kit::window {
namespace {

// The workspace model's call road as one page model's road for answers of type T.
template <class T>
api::ApiRoad<T> askBrainRoad(accounts::WorkspaceModel& workspace) {
  return [&workspace](api::ApiOperation<T> operation) { return workspace.call<T>(std::move(operation)); };
}

}  // namespace

AskBrainPages::AskBrainPages(accounts::WorkspaceModel& workspace, Router& router, platform::UrlOpener& opener,
                             std::optional<QString> cannedFolder, std::optional<QString> launchQuestion,
                             QObject* parent)
    : QObject(parent),
      workspace_(workspace),
      router_(router),
      opener_(opener),
      launchQuestion_(std::move(launchQuestion)) {
  // Read for every request of a page, so a switch of workspace or server takes effect at once.
  auto target = [&workspace]() -> std::optional<brain::BrainTarget> {
    // Without a token there is no target at all, so the server address is never passed on alone.
    std::optional<QString> token = workspace.token();
    if (!token) return std::nullopt;
    return brain::BrainTarget{workspace.serverURL(), std::move(*token)};
  };
  // The lambda captured a reference parameter, which stands for the caller's model and not for a
  // local, so it stays usable after the constructor returns.
  access_ = std::make_unique<brain::BrainAccess>(std::move(target), std::move(cannedFolder), opener_);
}

AskBrainPages::~AskBrainPages() = default;

ask::AskPageModel* AskBrainPages::makeAsk(QObject* owner) {
  // With no owner the model becomes a child of this object and lives as long as it does.
  return new ask::AskPageModel(askBrainRoad<api::Answer>(workspace_),
                               askBrainRoad<std::vector<api::SourceProject>>(workspace_), router_, opener_,
                               [&workspace = workspace_] { return workspace.serverURL(); }, {},
                               owner ? owner : this);
}

brain::BrainPageModel* AskBrainPages::makeBrain(QObject* owner) {
  brain::BrainPageAccount account{
      [&workspace = workspace_] { return workspace.signedIn(); },
      [&workspace = workspace_] { return workspace.activeId().value_or(QString()); },
      [&workspace = workspace_] { return workspace.authProblem(); },
      askBrainRoad<void>(workspace_),
  };
  auto* model = new brain::BrainPageModel(std::move(account), owner ? owner : this);
  // Either signal leads to the same slot. With the model as receiver, Qt drops both connections
  // when the page's model is destroyed.
  for (auto signal : {&accounts::WorkspaceModel::workspacesChanged, &accounts::WorkspaceModel::identityChanged})
    connect(&workspace_, signal, model, &brain::BrainPageModel::followAccount);
  return model;
}

// The exchange leaves nullopt behind, so a second call gives an empty string, as does a start
// without a question.
QString AskBrainPages::takeLaunchQuestion() { return std::exchange(launchQuestion_, std::nullopt).value_or(QString()); }

}  // namespace velmora::kit::window
