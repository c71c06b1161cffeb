/*
 * Resolves the program's path and the server address, prepares an environment and then awaits one
 * child run; commands that change the opt-in file go through one shared queue. The checks that
 * need no sign-ins come first, so a command turned away by them never waits for the keyring. Weak
 * handles in `runs_` let stopRuns() terminate the children and the destructor kill those that are
 * left, while `runsStopped_` keeps later calls from starting.
 */
#include "kit/program/program.hpp"

#include <algorithm>

#include "kit/api/api_client.hpp"
#include "kit/cli/cli_locator.hpp"
#include "kit/cli/command_handoff.hpp"
#include "kit/program/server_address.hpp"

namespace velmora::kit::program {
namespace {

const QString kClosing = QStringLiteral("the app is closing");
const QString kCannedAnswers = QStringLiteral(
    "Not while Velmora runs on canned answers (--api-fixtures): nothing is sent and no file of yours changes.");

bool handsTokens(cli::CLIHandoffKind kind) {
  return kind == cli::CLIHandoffKind::AllWorkspaces || kind == cli::CLIHandoffKind::DefaultOnly;
}

cli::RunLimits limitsFor(const QStringList& arguments, const ProgramOptions& options) {
  // value() gives an empty string past the end, so a short or empty list needs no length check.
  // The words `logs`, `sync` get the long deadline (one hour by default); `logs` alone gets the
  // command deadline (ten minutes).
  const QStringList words = cli::CommandHandoff::commandWords(arguments);
  const bool waits = words.value(0) == u"login" || (words.value(0) == u"logs" && words.value(1) == u"sync");
  cli::RunLimits limits;
  limits.deadline = waits ? options.longRunDeadline : options.commandDeadline;
  return limits;
}

}  // namespace

Program::Program(accounts::KeyringWorker& keyring, ProgramOptions options, QObject* parent)
    : QObject(parent), keyring_(keyring), options_(std::move(options)) {}

Program::~Program() {
  // Ended before the kills, so a run() that resumes after them finds `alive` false and leaves this
  // object's members and signals alone.
  lifetime_.end();
  for (const auto& run : runs_) {
    if (const auto handle = run.lock()) handle->kill();
  }
}

std::optional<QString> Program::path() const {
  return cli::CLILocator::resolve(chosenPath_, options_.home, options_.bundledCLI);
}

QUrl Program::serverURL() const { return serverAddress(serverText_).url; }

std::optional<QString> Program::serverProblem() const { return serverAddress(serverText_).problem; }

std::optional<QString> Program::refusal(const QStringList& arguments) const {
  if (options_.cannedAnswers && !cli::CommandHandoff::onlyReads(arguments)) return kCannedAnswers;
  return std::nullopt;
}

QCoro::Task<RunOutcome> Program::run(QStringList arguments, cli::StderrLineCallback onStderrLine,
                                     std::shared_ptr<cli::CLIProcess> handle, bool handoff) {
  // Taken before the first wait, while this object surely exists; afterwards this local is what
  // tells whether it still does.
  const async::Alive alive = lifetime_.alive();
  if (const auto refused = refusal(arguments)) co_return std::unexpected(*refused);
  if (!handle) handle = std::make_shared<cli::CLIProcess>();
  if (runsStopped_) co_return std::unexpected(kClosing);
  const std::optional<QString> program = path();
  if (!program) co_return std::unexpected(cli::CLIRunError::notFound().description());
  // Read once, before any wait, so the token check, the keyring reading and the address given to
  // the child all concern the same server, even if setServerText() is called meanwhile.
  const QUrl server = serverURL();
  const QString apiURL = apiURLText(server);
  cli::Environment environment;
  if (handoff) {
    // Only a command that is handed tokens needs a server that keeps them safe.
    if (handsTokens(cli::CommandHandoff::kindOf(arguments)) && !api::APIClient::mayCarryToken(server)) {
      co_return std::unexpected(QString::fromUtf8(api::APIClient::tokenNeedsHTTPSMessage));
    }
    auto reading = cli::CommandHandoff::environment(keyring_, server, options_.environment, apiURL, arguments);
    auto handedOff = co_await std::move(reading);
    // `alive` is tested first because `runsStopped_` belongs to an object that may be gone. The
    // second test catches a quit that began during the keyring wait: stopRuns() has already gone
    // through the list, and this handle was not in it yet.
    if (!alive || runsStopped_) co_return std::unexpected(kClosing);
    if (handsTokens(cli::CommandHandoff::kindOf(arguments))) {
      // Emitted before the error return below, so listeners hear of a failed reading as well as a
      // good one.
      emit signInRead(handedOff ? std::nullopt : std::optional<accounts::SignInBlock>(handedOff.error()));
    }
    if (!handedOff) co_return std::unexpected(handedOff.error().text());
    environment = std::move(*handedOff);
  } else {
    environment = cli::CLIEnvironment::make(options_.environment, apiURL, std::nullopt);
  }
  // A run outlives no app, even one killed hard: the same run started by the next app would
  // go side by side with it. Every run starts on this thread (the program is main-thread only).
  cli::CLIEnvironment::endWithThisProcess(environment);
  // Kept before the wait, so stopRuns() and the destructor reach this handle while its command is
  // queued or running.
  keepHandle(handle);
  const cli::RunLimits limits = limitsFor(arguments, options_);
  std::expected<cli::CLIResult, cli::CLIRunError> result;
  if (cli::changesOptInFile(arguments)) {
    auto running =
        optInQueue_.run(*program, arguments, std::move(environment), handle, std::move(onStderrLine), limits);
    result = co_await std::move(running);
  } else {
    auto running =
        cli::CLIRunner::run(*program, arguments, std::move(environment), handle, std::move(onStderrLine), limits);
    result = co_await std::move(running);
  }
  // The result lives in the coroutine's own frame and can be returned even when this object is
  // gone; only the signal needs it.
  if (alive) emit runEnded();
  if (!result) co_return std::unexpected(result.error().description());
  co_return std::move(*result);
}

void Program::stopRuns() {
  runsStopped_ = true;
  for (const auto& run : runs_) {
    if (const auto handle = run.lock()) handle->terminate();
  }
}

bool Program::runsLeft() const {
  return std::any_of(runs_.begin(), runs_.end(), [](const std::weak_ptr<cli::CLIProcess>& run) {
    const auto handle = run.lock();
    return handle && handle->isRunning();
  });
}

void Program::keepHandle(const std::shared_ptr<cli::CLIProcess>& handle) {
  // Pruned on each new run, so the list does not grow with every command the app has ever run.
  std::erase_if(runs_, [](const std::weak_ptr<cli::CLIProcess>& run) { return run.expired(); });
  runs_.push_back(handle);
}

}  // namespace velmora::kit::program
