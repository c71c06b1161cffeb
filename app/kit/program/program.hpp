#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <vector>

#include "kit/accounts/sign_in_block.hpp"
#include "kit/async/lifetime.hpp"
#include "kit/cli/cli_environment.hpp"
#include "kit/cli/cli_runner.hpp"
#include "kit/cli/opt_in_queue.hpp"

namespace velmora::kit::accounts {
class KeyringWorker;
}  // namespace velmora::kit::accounts

// The velmora program as the app runs it: where it is, the server it is pointed at, and
// one-shot runs handed what they need of the saved sign-ins. Every page runs the program
// through the app's one instance, so that opt-in commands queue together and every run ends
// when the app quits, or is killed (each run is told to end with it). Main thread only.
namespace velmora::kit::program {

// The outcome of one program run: its result, or why it did not run.
using RunOutcome = std::expected<cli::CLIResult, QString>;

struct ProgramOptions {
  QString home;                       // the user's home folder
  std::optional<QString> bundledCLI;  // the program installed with the app
  cli::Environment environment;       // the app's own process environment
  // A run on canned answers: the program runs only commands that read this computer.
  bool cannedAnswers = false;
  // How long one run may take: a sync or `login` waits long, the other commands answer at once.
  std::chrono::milliseconds longRunDeadline{std::chrono::hours(1)};
  std::chrono::milliseconds commandDeadline{std::chrono::minutes(10)};
};

class Program : public QObject {
  Q_OBJECT

 public:
  Program(accounts::KeyringWorker& keyring, ProgramOptions options, QObject* parent = nullptr);
  // A child that outlived the quit's grace goes now: nothing would be left to end it later.
  ~Program() override;

  // The program the user chose (none: the bundled or an installed copy is looked for).
  void setChosenPath(std::optional<QString> path) { chosenPath_ = std::move(path); }
  // The program that runs; none when none was found.
  std::optional<QString> path() const;

  // The server address as typed, and the address in force.
  const QString& serverText() const { return serverText_; }
  void setServerText(const QString& text) { serverText_ = text; }
  QUrl serverURL() const;
  // Why the typed address is not the one in force; none when it is.
  std::optional<QString> serverProblem() const;

  // Why the program may not run `arguments` in this app, when it may not (a run on canned
  // answers runs only what reads this computer): a message fit to show.
  std::optional<QString> refusal(const QStringList& arguments) const;
  // Runs the program once: none found, a refusal above, tokens for a server that is neither
  // https nor loopback, or tokens the keyring will not give, fail before anything starts. With `handoff`, the command gets
  // what it needs of the saved sign-ins (tokens only for commands that reach the server);
  // without, the program uses its own sign-in. Commands that rewrite the opt-in file run one
  // at a time.
  QCoro::Task<RunOutcome> run(QStringList arguments, cli::StderrLineCallback onStderrLine = {},
                              std::shared_ptr<cli::CLIProcess> handle = {}, bool handoff = true);

  // The app is quitting: every run is asked to end and no new one starts.
  void stopRuns();
  // A run is still going.
  bool runsLeft() const;

 signals:
  // A run has ended.
  void runEnded();
  // A command that is handed tokens read the sign-ins: none, they could be used; else why
  // not, and the command did not run.
  void signInRead(const std::optional<velmora::kit::accounts::SignInBlock>& block);

 private:
  void keepHandle(const std::shared_ptr<cli::CLIProcess>& handle);

  accounts::KeyringWorker& keyring_;
  ProgramOptions options_;
  std::optional<QString> chosenPath_;
  QString serverText_;
  cli::OptInQueue optInQueue_;
  std::vector<std::weak_ptr<cli::CLIProcess>> runs_;  // stopped when the program object goes
  bool runsStopped_ = false;                           // the app is quitting
  async::Lifetime lifetime_;
};

}  // namespace velmora::kit::program
