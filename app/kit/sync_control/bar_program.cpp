// Where the program is, and whether the app starts at login.
#include "kit/platform/login_item.hpp"
#include "kit/platform/prompter.hpp"
#include "kit/sync_control/bar_model.hpp"

namespace velmora::kit::sync_control {

void BarModel::chooseCLI() { startTask(chooseCLITask()); }

QCoro::Task<> BarModel::chooseCLITask() {
  const async::Alive alive = lifetime_.alive();
  auto choosing = services_.prompter.chooseFile(QStringLiteral("Choose the velmora CLI binary or wrapper script."));
  const std::optional<QString> file = co_await std::move(choosing);
  if (!alive || !file) co_return;
  // Kept even when not executable: `cliPath` then falls back to the bundled or an installed copy.
  settings_.setCLIPath(*file);
  programPathChanged();
}

void BarModel::resetCLI() {
  settings_.removeCLIPath();
  programPathChanged();
}

// Another program may know --session again, and may list other repositories.
void BarModel::programPathChanged() {
  program_.setChosenPath(settings_.cliPath());
  cliSupportsSessionFlag_ = true;
  announce(&BarModel::cliPathChanged);
  startTask(refreshProjects());
}

void BarModel::setLaunchAtLogin(bool on) {
  const auto changed = services_.loginItem.setEnabled(on);
  launchAtLoginError_ = changed ? std::nullopt : std::optional<QString>(changed.error());
  launchAtLogin_ = services_.loginItem.isEnabled();
  announce(&BarModel::launchAtLoginChanged);
}

}  // namespace velmora::kit::sync_control
