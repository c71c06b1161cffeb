#pragma once

#include <QString>
#include <QStringList>

#include <expected>
#include <optional>
#include <vector>

#include "kit/accounts/saved_workspace.hpp"
#include "kit/cli/allow_status.hpp"
#include "kit/cli/cli_runner.hpp"
#include "kit/platform/prompter.hpp"
#include "kit/program/program.hpp"

// The argument lists of the repository actions and how their outcomes read.
namespace velmora::kit::sync_control {

using program::RunOutcome;

// "--json" "logs" "workspace" "--" PATH ID; the id must be a saved workspace's, "default" or "auto".
std::expected<QStringList, QString> workspaceArguments(const QString& path, const QString& workspace);
// "--json" "logs" "default-workspace" "--" ID, or without both to clear the default; the id
// must be one the app can use.
std::expected<QStringList, QString> defaultWorkspaceArguments(const std::optional<QString>& workspace);
// The repository itself changes workspace; a folder inside it is opted in on its own with the
// repository's detail ("full" when it has none); anything else is refused, since it would
// widen what syncs.
std::expected<QStringList, QString> pinArguments(const cli::SyncedProject& project, const QString& checkout,
                                                 const QString& workspace);
// The alert that asks where a folder being opted in sends its sessions: one button per
// workspace, in the order given.
platform::Question workspaceQuestion(const QString& path, const std::vector<accounts::SavedWorkspace>& workspaces,
                                     const QString& home);
// What to show for a finished opt-in, opt-out, pin or workspace command; none on success.
// `optingIn`: a too-old program gets its own sentence.
std::optional<QString> commandFailure(const RunOutcome& outcome, bool optingIn);

}  // namespace velmora::kit::sync_control
