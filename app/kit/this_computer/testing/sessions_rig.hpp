#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "kit/accounts/keyring_worker.hpp"
#include "kit/accounts/testing/memory_stores.hpp"
#include "kit/events/app_events.hpp"
#include "kit/platform/testing/platform_doubles.hpp"
#include "kit/sync_control/bar_model.hpp"
#include "kit/sync_control/testing/fake_velmora.hpp"
#include "kit/sync_control/testing/manual_timers.hpp"
#include "kit/this_computer/sessions_model.hpp"

// The sync controller over a fake program in a throw-away home, with the sessions model
// on top: for view tests and benchmarks, which cannot use the GoogleTest fixtures. The
// program answers as scripted; `make` builds a fresh pair (the old one goes).
namespace velmora::kit::testing {

class SessionsRig : public QObject {
  Q_OBJECT

 public:
  explicit SessionsRig(QObject* parent = nullptr);
  ~SessionsRig() override;

  // A fresh controller and sessions model; `cliMissing`: no program can be found.
  Q_INVOKABLE velmora::kit::this_computer::SessionsModel* make(bool cliMissing = false);
  // The nth call of `word` (0: every call without its own answer) prints these and ends so.
  Q_INVOKABLE void answer(const QString& word, const QString& out, const QString& err = {}, int status = 0,
                          int call = 0);
  Q_INVOKABLE void hold(const QString& word) { velmora_.hold(word); }
  Q_INVOKABLE void release(const QString& word) { velmora_.release(word); }
  Q_INVOKABLE QStringList calls(const QString& word) const { return velmora_.calls(word); }
  Q_INVOKABLE QString home() const { return folder_.filePath(QStringLiteral("home")); }
  // What the model asked the desktop to show: files in the file manager, addresses.
  Q_INVOKABLE QStringList revealed() const { return opener_.shown; }
  Q_INVOKABLE QStringList opened() const;

  // The controller `make` made last, for pages that take it (it stays the rig's).
  Q_INVOKABLE velmora::kit::sync_control::BarModel* bar() const { return bar_.get(); }
  this_computer::SessionsModel* sessions() const { return sessions_.get(); }
  RecordingUrlOpener& opener() { return opener_; }

 private:
  QTemporaryDir folder_;
  FakeVelmora velmora_{folder_.filePath(QStringLiteral("bin"))};
  MemoryStores stores_;
  std::unique_ptr<accounts::KeyringWorker> keyring_;
  events::AppEvents events_;
  ScriptedPrompter prompter_;
  RecordingUrlOpener opener_;
  MemoryLoginItem loginItem_;
  ManualTimers timers_;
  std::unique_ptr<sync_control::BarModel> bar_;
  std::unique_ptr<this_computer::SessionsModel> sessions_;
};

}  // namespace velmora::kit::testing
