/*
 * Builds argument lists for the program's workspace commands, the question that offers the saved
 * workspaces, and the text for a run that failed. Nothing here starts a process: a builder returns
 * either arguments to run or a message to show, so a refused workspace stops before any command
 * exists. After a run, commandFailure turns its outcome into a message, or into nothing on
 * success.
 */
#include "kit/sync_control/opt_in_commands.hpp"

#include "kit/cli/allow_command.hpp"
#include "kit/cli/cli_output.hpp"

namespace velmora::kit::sync_control {

std::expected<QStringList, QString> workspaceArguments(const QString& path, const QString& workspace) {
  // The automatic setting is let through by name before the check on workspace IDs.
  if (workspace != QLatin1String(cli::SyncedProject::automaticWorkspace) &&
      !cli::AllowCommand::isValidWorkspaceID(workspace)) {
    return std::unexpected(cli::InvalidWorkspace{workspace}.description());
  }
  // By convention "--" ends the options, so a path that begins with a dash is still taken as a
  // path.
  return QStringList{QStringLiteral("--json"), QStringLiteral("logs"), QStringLiteral("workspace"), QStringLiteral("--"),
                     path, workspace};
}

std::expected<QStringList, QString> defaultWorkspaceArguments(const std::optional<QString>& workspace) {
  QStringList arguments{QStringLiteral("--json"), QStringLiteral("logs"), QStringLiteral("default-workspace")};
  // With no workspace the list ends at the subcommand, without the "--".
  if (!workspace) return arguments;
  // Unlike workspaceArguments, this makes no exception for the automatic setting: the default goes
  // through the ID check whatever it is.
  if (!cli::AllowCommand::isValidWorkspaceID(*workspace)) {
    return std::unexpected(cli::InvalidWorkspace{*workspace}.description());
  }
  return arguments << QStringLiteral("--") << *workspace;
}

std::expected<QStringList, QString> pinArguments(const cli::SyncedProject& project, const QString& checkout,
                                                 const QString& workspace) {
  // An allowed root gets its workspace changed in place, under the project's own path. A nested
  // checkout needs an allow entry of its own, so that command names the checkout instead.
  switch (project.pinAction(checkout)) {
    case cli::SyncedProject::PinAction::AllowedRoot:
      return workspaceArguments(project.path, workspace);
    case cli::SyncedProject::PinAction::NestedCheckout: {
      // The new entry takes over the project's detail level; a missing or empty one becomes
      // "full".
      const QString detail = project.detail && !project.detail->isEmpty() ? *project.detail : QStringLiteral("full");
      auto arguments = cli::AllowCommand::allowArguments(checkout, workspace, detail);
      if (!arguments) return std::unexpected(arguments.error().description());
      return *arguments;
    }
    case cli::SyncedProject::PinAction::Refused:
      break;
  }
  // Reached only by the refused case, as the other two return inside the switch.
  return std::unexpected(checkout + QStringLiteral(" is above ") + project.path +
                         QStringLiteral("; pinning it would widen what syncs."));
}

platform::Question workspaceQuestion(const QString& path, const std::vector<accounts::SavedWorkspace>& workspaces,
                                     const QString& home) {
  platform::Question question{
      QStringLiteral("Sync this repository to which workspace?"),
      QStringLiteral("Agent sessions from %1 will go only to the workspace you choose.")
          .arg(cli::SyncedProject::rootOnly(path).displayPath(home)),
      {}};
  // Buttons follow the order of the workspaces, so a button's position is also the index of its
  // workspace. Names alone would not tell apart two workspaces called the same.
  for (const accounts::SavedWorkspace& workspace : workspaces) question.buttons << workspace.name;
  return question;
}

std::optional<QString> commandFailure(const RunOutcome& outcome, bool optingIn) {
  // Must come first: without a result there is no exit status or error output to look at below.
  if (!outcome) return outcome.error();
  if (outcome->succeeded()) return std::nullopt;
  // Only when opting in is an unsupported command explained as an old CLI; otherwise the run's own
  // failure message is used.
  if (optingIn && cli::CLIOutput::isUnsupported(outcome->standardError)) {
    return QStringLiteral("This CLI is too old to choose a workspace for a repository. Update the CLI; nothing was changed.");
  }
  return outcome->failureMessage();
}

}  // namespace velmora::kit::sync_control
