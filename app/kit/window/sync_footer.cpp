#include "kit/window/sync_footer.hpp"

namespace velmora::kit::window {

SyncFooterLook syncFooterLook(const sync::SyncState& state, bool paused, const QDateTime& now, const QLocale& locale) {
  SyncFooterLook look;
  // A failure outranks the pause in the dot; the pause outranks the last sync in the words.
  const bool failed = state.phase.kind == sync::SyncPhase::Kind::Error;
  look.dot = failed ? SyncFooterLook::Dot::Danger : paused ? SyncFooterLook::Dot::Warn : SyncFooterLook::Dot::Accent;
  look.status = paused ? QStringLiteral("Sync paused") : state.notice().value_or(state.lastSyncLine(now, locale));
  if (failed) {
    look.error = state.phase.message;
    look.hint = state.errorHint();
  }
  look.buttonLabel = state.isSyncing() ? QStringLiteral("Syncing…") : QStringLiteral("Sync Now");
  look.buttonEnabled = !state.isSyncing();
  return look;
}

}  // namespace velmora::kit::window
