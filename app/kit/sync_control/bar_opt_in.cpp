// Opting repositories in and out and choosing where their sessions go, all through the
// program's `logs` commands.
#include "kit/accounts/keyring_worker.hpp"
#include "kit/cli/allow_command.hpp"
#include "kit/events/app_events.hpp"
#include "kit/platform/prompter.hpp"
#include "kit/sync_control/bar_model.hpp"

namespace velmora::kit::sync_control {
namespace {

// Turns a choice to opt a repository in or out, pin it or move it to another workspace into
// arguments for one program run. A new repository passes from the folder dialog through
// chooseAndAllow, which settles its workspace, to setAllowed; pin and setWorkspace build their
// arguments directly, and all of them end in runProjectCommand. A choice refused before a run
// shows up in projectsError_, announced with projectsUpdated. The model may be gone after any
// suspension, so each coroutine takes lifetime_.alive() first and tests it before using members
// again.
struct SignedIn {
  std::vector<accounts::SavedWorkspace> workspaces;
  std::optional<QString> activeId;
};

}  // namespace

void BarModel::addProject() { startTask(addProjectTask()); }

QCoro::Task<> BarModel::addProjectTask() {
  const async::Alive alive = lifetime_.alive();
  auto choosing = services_.prompter.chooseFolder(QStringLiteral("Sync This Repo"),
                                                  QStringLiteral("Choose a repository whose agent sessions may sync to Velmora."));
  const std::optional<QString> folder = co_await std::move(choosing);
  if (!alive || !folder) co_return;
  chooseAndAllow(*folder);
}

void BarModel::chooseAndAllow(const QString& path) { startTask(chooseAndAllowTask(path)); }

// The path is held by value: the coroutine outlives the caller's string, and a reference could
// dangle after the first suspension.
QCoro::Task<> BarModel::chooseAndAllowTask(QString path) {
  const async::Alive alive = lifetime_.alive();
  // The list and the active id come from one visit to the directory, with no suspension between
  // them.
  auto reading = services_.keyring.withDirectory(serverURL(), [](accounts::WorkspaceDirectory& directory) {
    return SignedIn{directory.workspaces(), directory.activeId()};
  });
  const SignedIn signedIn = co_await std::move(reading);
  if (!alive) co_return;
  if (const auto only = cli::AllowCommand::defaultWorkspace(signedIn.workspaces)) {
    setAllowed(path, true, *only);
    co_return;
  }
  // Without this stop, the question below would offer nothing to choose from.
  if (signedIn.workspaces.empty()) {
    projectsError_ = QStringLiteral("Sign in to a workspace before syncing a repository.");
    announce(&BarModel::projectsUpdated);
    co_return;
  }
  auto asking = askWorkspace(path, cli::AllowCommand::pickerOrder(signedIn.activeId, signedIn.workspaces));
  const std::optional<QString> chosen = co_await std::move(asking);
  if (!alive || !chosen) co_return;
  setAllowed(path, true, *chosen);
}

QCoro::Task<std::optional<QString>> BarModel::askWorkspace(QString path,
                                                          std::vector<accounts::SavedWorkspace> workspaces) {
  const async::Alive alive = lifetime_.alive();
  auto asking = services_.prompter.ask(workspaceQuestion(path, workspaces, options_.home));
  const std::optional<int> answer = co_await std::move(asking);
  // The answer is an index into the same vector the question was built from, so its order must not
  // change in between. With three workspaces 0 to 2 are accepted; -1, 3 or no answer gives
  // nullopt, and the caller stops without an error.
  if (!alive || !answer || *answer < 0 || static_cast<std::size_t>(*answer) >= workspaces.size()) co_return std::nullopt;
  co_return workspaces[static_cast<std::size_t>(*answer)].id;
}

void BarModel::setAllowed(const QString& path, bool allow, const std::optional<QString>& workspace) {
  // Opting out comes before the workspace check because it needs none.
  if (!allow) {
    startTask(runProjectCommand(cli::AllowCommand::denyArguments(path), false));
    return;
  }
  if (!workspace) {
    projectsError_ = QStringLiteral("Choose a workspace for this repository first.");
    announce(&BarModel::projectsUpdated);
    return;
  }
  const auto arguments = cli::AllowCommand::allowArguments(path, *workspace, std::nullopt);
  if (!arguments) {
    projectsError_ = arguments.error().description();
    announce(&BarModel::projectsUpdated);
    return;
  }
  startTask(runProjectCommand(*arguments, true));
}

void BarModel::pin(const cli::SyncedProject& project, const QString& checkout, const QString& workspace) {
  const auto arguments = pinArguments(project, checkout, workspace);
  if (!arguments) {
    projectsError_ = arguments.error();
    announce(&BarModel::projectsUpdated);
    return;
  }
  startTask(runProjectCommand(*arguments, false));
}

void BarModel::setWorkspace(const cli::SyncedProject& project, const QString& workspace) {
  const auto arguments = workspaceArguments(project.path, workspace);
  if (!arguments) {
    projectsError_ = arguments.error();
    announce(&BarModel::projectsUpdated);
    return;
  }
  startTask(runProjectCommand(*arguments, false));
}

// A failure keeps the list as it was; only a success reads it again.
QCoro::Task<> BarModel::runProjectCommand(QStringList arguments, bool optingIn) {
  const async::Alive alive = lifetime_.alive();
  auto running = runCLI(arguments);
  const RunOutcome outcome = co_await std::move(running);
  if (!alive) co_return;
  // optingIn affects only how the outcome is judged here, not what is run.
  if (const auto failure = commandFailure(outcome, optingIn)) {
    projectsError_ = failure;
    announce(&BarModel::projectsUpdated);
  } else {
    // The reading also replaces projectsError_, so an earlier refusal disappears after a success.
    auto refreshing = refreshProjects();
    co_await std::move(refreshing);
    if (!alive) co_return;
  }
  // Sent after a failure too; after a success it waits for the reading, so listeners find the
  // updated list.
  emit services_.events.projectsChanged();
}

}  // namespace velmora::kit::sync_control
