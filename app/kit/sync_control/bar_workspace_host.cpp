#include "kit/sync_control/bar_workspace_host.hpp"

#include "kit/sync_control/bar_model.hpp"

namespace velmora::kit::sync_control {

QUrl BarWorkspaceHost::serverURL() const { return bar_.serverURL(); }

// The bar model's own lifetime guards each task; nothing of this object is touched after it.
QCoro::Task<bool> BarWorkspaceHost::confirmDefaultChange(std::optional<QString> id) {
  auto asking = bar_.confirmDefaultChange(std::move(id));
  co_return co_await std::move(asking);
}

void BarWorkspaceHost::cliSignInNotTaken(const QString& why) { bar_.cliSignInNotTaken(why); }

QCoro::Task<> BarWorkspaceHost::recordDefaultWorkspace(std::optional<QString> id) {
  auto recording = bar_.recordDefaultWorkspace(std::move(id));
  co_await std::move(recording);
}

}  // namespace velmora::kit::sync_control
