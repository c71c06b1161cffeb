#pragma once

#include "kit/accounts/workspace_host.hpp"

// The workspace model's view of the sync controller: its server, and the default
// workspace's confirmation and hand-off to the program.
namespace velmora::kit::sync_control {

class BarModel;

class BarWorkspaceHost final : public accounts::WorkspaceHost {
 public:
  explicit BarWorkspaceHost(BarModel& bar) : bar_(bar) {}

  QUrl serverURL() const override;
  QCoro::Task<bool> confirmDefaultChange(std::optional<QString> id) override;
  QCoro::Task<> recordDefaultWorkspace(std::optional<QString> id) override;
  void cliSignInNotTaken(const QString& why) override;

 private:
  BarModel& bar_;
};

}  // namespace velmora::kit::sync_control
