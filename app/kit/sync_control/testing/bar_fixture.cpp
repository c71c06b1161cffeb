/*
 * Builds the surroundings of a tray model and drives it through the event loop. A test first
 * adjusts the public-looking members such as `config` and the fake program's answers, then calls
 * `make()`, which hands them over and waits for the first repository reading. After that, sync
 * ends are counted by one long-lived spy, and the waiting helpers compare totals on it, so a
 * signal that came early is not lost.
 */
#include "kit/sync_control/testing/bar_fixture.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QCoro/QCoroTask>

namespace velmora::kit::testing {

BarFixture::BarFixture() {
  QDir().mkpath(home());
  keyring = std::make_unique<accounts::KeyringWorker>(settingsPath(), stores.keyring());
}

sync_control::BarOptions BarFixture::options() {
  sync_control::BarOptions options;
  options.settingsPath = settingsPath();
  options.home = home();
  options.ledgerPath = ledgerPath();
  options.bundledCLI = velmora.path();
  options.environment = {{QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")},
                         {QStringLiteral("HOME"), home()},
                         {QStringLiteral("XDG_CONFIG_HOME"), folder_.filePath(QStringLiteral("config"))},
                         {QStringLiteral("VELMORA_TOKEN_OLD"), QStringLiteral("inherited")}};
  // Reads `now` at each call, so `advance()` also moves the clock of a model already made.
  // `config` and `cannedAnswers` are copied instead and must be set before `make()`.
  options.clock = [this] { return now; };
  options.startTicker = timers.starter();
  options.config = config;
  options.cannedAnswers = cannedAnswers;
  return options;
}

sync_control::BarModel& BarFixture::make() {
  model = std::make_unique<sync_control::BarModel>(sync_control::BarServices{events, *keyring, prompter, opener, loginItem, &notifier},
                                          options());
  // Attached before the wait below, so a sync that ends during the first reading is counted too.
  synced = std::make_unique<QSignalSpy>(&events, &events::AppEvents::synced);
  QSignalSpy projects(model.get(), &sync_control::BarModel::projectsUpdated);
  EXPECT_TRUE(waitFor(projects));
  return *model;
}

// Before `make()` there is no model to ask, so the built-in default server is used. The lambda
// captures copies, since the saving is a task that is waited for afterwards.
void BarFixture::signInWorkspace(const QString& id, const QString& name, const QString& token, bool activate) {
  const QUrl server = model ? model->serverURL() : QUrl(QString::fromUtf8(VELMORA_CLI_DEFAULT_API_URL));
  auto saving = keyring->withDirectory(server, [id, name, token, activate](accounts::WorkspaceDirectory& directory) {
    return directory.save(token, {id, name}, activate).has_value();
  });
  ASSERT_TRUE(QCoro::waitFor(std::move(saving)));
}

QString BarFixture::writeFile(const QString& relative, const QByteArray& content) const {
  const QString path = QDir(home()).filePath(relative);
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
  file.write(content);
  return path;
}

// Signals already recorded count at once. The 20 seconds apply to each wait for a further signal,
// not to the whole call.
bool BarFixture::waitFor(QSignalSpy& spy, int count) {
  while (spy.count() < count) {
    if (!spy.wait(20'000)) return false;
  }
  return true;
}

// The target grows with each call: the third call needs three ends in all, whenever they came.
bool BarFixture::waitForSync() { return waitFor(*synced, ++syncsWaitedFor); }

// For 2 it lists sessions "s0" and "s1" and gives 2 as both scanned and uploaded.
QByteArray syncReportLine(int uploaded, const QString& project) {
  QJsonArray sessions;
  for (int i = 0; i < uploaded; ++i) {
    sessions.append(QJsonObject{{"agent", "claude"},
                                {"session_id", QStringLiteral("s%1").arg(i)},
                                {"repo", project},
                                {"status", "uploaded"}});
  }
  const QJsonObject report{{"scanned", uploaded}, {"uploaded", uploaded}, {"sessions", sessions}};
  return QJsonDocument(report).toJson(QJsonDocument::Compact) + "\n";
}

}  // namespace velmora::kit::testing
