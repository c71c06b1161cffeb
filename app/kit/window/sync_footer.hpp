#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

#include "kit/sync/sync_state.hpp"

// What the sidebar's sync footer shows for a sync state. Pure.
namespace velmora::kit::window {

struct SyncFooterLook {
  enum class Dot { Accent, Warn, Danger };
  Dot dot = Dot::Accent;
  QString status;                      // "Sync paused", "Another sync is running", "Not synced yet", "Last sync …"
  std::optional<QString> error;        // the failure, exactly as held
  std::optional<QString> hint;         // what to do about an unreadable opt-in file
  QString buttonLabel;                 // "Sync Now" or "Syncing…"
  bool buttonEnabled = true;
  bool operator==(const SyncFooterLook&) const = default;
};

// `now` and `locale` word the time since the last sync; nothing here keeps it fresh.
SyncFooterLook syncFooterLook(const sync::SyncState& state, bool paused, const QDateTime& now,
                              const QLocale& locale = QLocale());

}  // namespace velmora::kit::window
