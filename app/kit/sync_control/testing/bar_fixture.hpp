#pragma once

#include <QDateTime>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/testing/memory_stores.hpp"
#include "kit/events/app_events.hpp"
#include "kit/platform/testing/platform_doubles.hpp"
#include "kit/sync_control/bar_model.hpp"
#include "kit/sync_control/testing/fake_velmora.hpp"
#include "kit/sync_control/testing/manual_timers.hpp"

// A BarModel over a fake program, in-memory keyring items, scripted desktop doubles, a
// clock the test moves and timers it fires.
namespace velmora::kit::testing {

class BarFixture : public ::testing::Test {
 protected:
  BarFixture();

  QString home() const { return folder_.filePath(QStringLiteral("home")); }
  QString settingsPath() const { return folder_.filePath(QStringLiteral("settings.conf")); }
  QString ledgerPath() const { return folder_.filePath(QStringLiteral("data/sessions-ledger.json")); }
  QString optInFilePath() const { return folder_.filePath(QStringLiteral("config/velmora/logs-allow.json")); }
  sync_control::BarOptions options();
  // Makes the model and waits for its first reading of the repositories.
  sync_control::BarModel& make();
  // Saves a signed-in workspace of the model's server with its token.
  void signInWorkspace(const QString& id, const QString& name, const QString& token, bool activate = true);
  // A file under the home folder with the given content; its path.
  QString writeFile(const QString& relative, const QByteArray& content = "{}\n") const;
  // Waits (on the event loop) until the spy has seen `count` signals in all.
  static bool waitFor(QSignalSpy& spy, int count = 1);
  // Waits for the end of the next sync run not yet waited for (it may have ended already).
  bool waitForSync();
  void advance(int seconds) { now = now.addSecs(seconds); }

  QTemporaryDir folder_;
  FakeVelmora velmora{folder_.filePath(QStringLiteral("bin"))};
  MemoryStores stores;
  std::unique_ptr<accounts::KeyringWorker> keyring;
  events::AppEvents events;
  ScriptedPrompter prompter;
  RecordingUrlOpener opener;
  MemoryLoginItem loginItem;
  RecordingNotifier notifier;
  ManualTimers timers;
  QDateTime now{QDate(2026, 1, 5), QTime(9, 0), Qt::UTC};
  sync_control::BarConfig config;
  bool cannedAnswers = false;
  std::unique_ptr<sync_control::BarModel> model;
  std::unique_ptr<QSignalSpy> synced;
  int syncsWaitedFor = 0;
};

// A report line of `logs sync`: `uploaded` sessions of `project`, each "uploaded".
QByteArray syncReportLine(int uploaded, const QString& project = QStringLiteral("/src/app"));

}  // namespace velmora::kit::testing
