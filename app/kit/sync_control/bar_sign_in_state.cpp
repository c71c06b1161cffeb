// What the tray says of the sign-in between syncs: read from the start, again whenever the saved
// sign-ins are read again, and as every sync's hand-off finds it.
#include "kit/accounts/keyring_worker.hpp"
#include "kit/cli/command_handoff.hpp"
#include "kit/events/app_events.hpp"
#include "kit/sync_control/bar_model.hpp"

namespace velmora::kit::sync_control {

void BarModel::followSignIn() {
  // A run on canned answers syncs nothing: it has no sign-in to speak of.
  if (options_.cannedAnswers) return;
  // Read again after each reading of the account model's: after a change of the sign-ins, and
  // after the keyring's news, which the account model follows.
  connect(&services_.events, &events::AppEvents::workspacesChanged, this, [this] { startTask(readSignInTask()); });
  // Every sync reads the sign-ins for its hand-off: what it found is the tray's news too.
  connect(&program_, &program::Program::signInRead, this, [this](const std::optional<accounts::SignInBlock>& block) {
    if (block) signedOut_ = false;
    setSignInBlock(block);
  });
  QMetaObject::invokeMethod(this, [this] { startTask(readSignInTask()); }, Qt::QueuedConnection);
}

QCoro::Task<> BarModel::readSignInTask() {
  const async::Alive alive = lifetime_.alive();
  auto reading = services_.keyring.withDirectory(
      serverURL(), [](const accounts::WorkspaceDirectory& d) { return cli::CommandHandoff::syncSignedIn(d); });
  const accounts::SignInResult<bool> read = co_await std::move(reading);
  if (!alive) co_return;
  signedOut_ = read && !*read;
  setSignInBlock(read ? std::nullopt : std::optional<accounts::SignInBlock>(read.error()));
}

void BarModel::setSignInBlock(const std::optional<accounts::SignInBlock>& block) {
  const std::optional<accounts::SignInBlock> before = std::exchange(signInBlock_, block);
  if (before && before != signInBlock_ && state_.errorMessage() == before->text()) {
    // The sync that stopped on it said so; what stopped it is gone now.
    sync::SyncState next = state_;
    next.clearError();
    setState(next);
  }
  announce(&BarModel::signInChanged);
  // Read where it was kept from us: whoever else waits on the keyring reads it again now.
  if (before && before->byKeyring() && !signInBlock_) emit services_.events.keyringMayHaveChanged();
}

}  // namespace velmora::kit::sync_control
