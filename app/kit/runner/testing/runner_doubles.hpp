#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "kit/api/http_transport.hpp"
#include "kit/async/cancel_token.hpp"
#include "kit/runner/runner_host.hpp"
#include "kit/runner/runner_model.hpp"
#include "kit/runner/runner_workspaces.hpp"

// Stand-ins for what the runner model reads: the sync controller, the sign-ins and time.
namespace velmora::kit::testing {

// The sync controller's values, set by the test; runs of the program answered from a script.
class FakeRunnerHost final : public runner::RunnerHost {
  Q_OBJECT

 public:
  bool paused() const override { return pausedValue; }
  std::optional<QString> cliPath() const override { return path; }
  QUrl serverURL() const override { return server; }
  // The next scripted run, else a run that found no program.
  QCoro::Task<Run> runCLI(QStringList arguments) override;
  std::optional<QString> startRefusal(const QStringList&) const override { return refusal; }

  void setPaused(bool value);
  void setCLIPath(std::optional<QString> value);

  bool pausedValue = false;
  std::optional<QString> path;
  std::optional<QString> refusal;
  QUrl server{QStringLiteral("https://api.test")};
  std::deque<Run> runs;
  std::vector<QStringList> ran;
};

// Sign-ins of one server in memory; clients over the given transport.
class FakeRunnerWorkspaces final : public runner::RunnerWorkspaces {
 public:
  explicit FakeRunnerWorkspaces(std::shared_ptr<api::HTTPTransport> transport);

  QCoro::Task<std::optional<QString>> defaultId() override;
  QCoro::Task<std::optional<QString>> defaultToken() override;
  // `keyringProblem` when set, for the clients and the environment alike.
  QCoro::Task<SavedClient> defaultClient() override;
  QCoro::Task<SavedClient> client(QString workspaceId) override;
  // `baseEnvironment`, and VELMORA_TOKEN with the default workspace's token.
  QCoro::Task<std::expected<cli::Environment, QString>> environment(QStringList arguments) override;

  std::function<QUrl()> server = [] { return QUrl(QStringLiteral("https://api.test")); };
  std::optional<QString> defaultWorkspace;
  std::map<QString, QString> tokens;  // workspace id → token
  cli::Environment baseEnvironment;
  std::optional<QString> keyringProblem;  // why the keyring would not give the tokens
  std::vector<QString> clientsTaken;  // "default" or the workspace id, in order

 private:
  cli::Environment environmentNow() const;
  SavedClient clientFor(const std::optional<QString>& id);
  std::shared_ptr<api::HTTPTransport> transport_;
};

// Sleeps that end only when the test says so, or when their token fires.
class ManualSleeps {
 public:
  struct Pending {
    std::chrono::milliseconds delay;
    async::CancelToken cancel;  // the sleeper's token
    async::CancelToken wake;    // fires the sleep
  };

  runner::RunnerModelConfig::Sleep sleeper();
  // The delays asked for so far, in order.
  std::vector<std::chrono::milliseconds> delays() const;
  // Ends the newest sleep as if its time had come; false when there is none or it was cancelled.
  bool fireLatest();
  std::size_t size() const { return pending_.size(); }

 private:
  QCoro::Task<bool> sleep(std::chrono::milliseconds delay, async::CancelToken cancel);
  std::vector<Pending> pending_;
};

// The process has ended (a zombie counts as ended: only its parent can reap it); waits a while.
bool processGone(int pid);

// Lets what is posted run: ended sleeps, deferred deletions.
void drainEvents();

// Spins the event loop until `done` holds; false after a generous while.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));

}  // namespace velmora::kit::testing
