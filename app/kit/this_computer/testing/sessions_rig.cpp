/*
 * Builds a sync controller and sessions model over a scripted program, with home, settings and
 * ledger paths all inside one temporary folder. The constructor prepares what outlives a single
 * test pair, the home directory and the keyring; make() then replaces the controller and the
 * sessions model on top of them. Scripted answers and recorded URLs belong to the rig, so they
 * carry over from one make() to the next.
 */
#include "kit/this_computer/testing/sessions_rig.hpp"

#include <QDir>

namespace velmora::kit::testing {

SessionsRig::SessionsRig(QObject* parent) : QObject(parent) {
  QDir().mkpath(home());
  keyring_ = std::make_unique<accounts::KeyringWorker>(folder_.filePath(QStringLiteral("settings.conf")), stores_.keyring());
}

// The sessions model holds a reference to the controller, so it must go first.
SessionsRig::~SessionsRig() {
  sessions_.reset();
  bar_.reset();
}

this_computer::SessionsModel* SessionsRig::make(bool cliMissing) {
  // Same order as in the destructor; pointers from an earlier make() dangle after this.
  sessions_.reset();
  bar_.reset();
  sync_control::BarOptions options;
  options.settingsPath = keyring_->settingsPath();
  options.home = home();
  options.ledgerPath = folder_.filePath(QStringLiteral("data/sessions-ledger.json"));
  // With the program missing, both the bundled path and PATH point below a folder the rig never
  // creates, so neither lookup can succeed.
  options.bundledCLI = cliMissing ? folder_.filePath(QStringLiteral("missing/velmora")) : velmora_.path();
  options.environment = {{QStringLiteral("PATH"), cliMissing ? folder_.filePath(QStringLiteral("missing"))
                                                             : QStringLiteral("/usr/bin:/bin")},
                         {QStringLiteral("HOME"), home()},
                         {QStringLiteral("XDG_CONFIG_HOME"), folder_.filePath(QStringLiteral("config"))}};
  options.startTicker = timers_.starter();
  // Both children, so that QML never takes them as its own; both still go before the rig does.
  bar_ = std::make_unique<sync_control::BarModel>(sync_control::BarServices{events_, *keyring_, prompter_, opener_, loginItem_, nullptr},
                                         std::move(options), this);
  sessions_ = std::make_unique<this_computer::SessionsModel>(*bar_, events_, opener_, this_computer::SessionsOptions{home(), false}, this);
  return sessions_.get();
}

QStringList SessionsRig::opened() const {
  QStringList urls;
  for (const QUrl& url : opener_.opened) urls.append(url.toString());
  return urls;
}

void SessionsRig::answer(const QString& word, const QString& out, const QString& err, int status, int call) {
  velmora_.answer(word, {out.toUtf8(), err.toUtf8(), status}, call);
}

}  // namespace velmora::kit::testing
