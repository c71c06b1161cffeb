#pragma once

#include <QLocale>
#include <QString>
#include <QtCore/qobjectdefs.h>
#include <QtQmlIntegration/qqmlintegration.h>

#include "kit/cli_records/sync_report.hpp"
#include "kit/synced_sessions/session_row.hpp"

// The texts the recent-sessions table and the session pane show for one row.
namespace velmora::kit::this_computer {

namespace BadgeLooks {
Q_NAMESPACE
QML_NAMED_ELEMENT(BadgeLook)

// How a sync badge's tag is drawn.
enum class Look { Accent, Danger, Dashed, Warn };
Q_ENUM_NS(Look)
}  // namespace BadgeLooks

// The sync badge of a row: its tag text, tag look, icon and help text.
struct SyncBadge {
  using Look = BadgeLooks::Look;
  QString text;
  Look look = Look::Dashed;
  QString symbol;
  QString help;

  static SyncBadge of(const sessions::SessionRow& row, const QLocale& locale = QLocale::system());
  bool operator==(const SyncBadge&) const = default;
};

namespace SessionCells {
inline const QString none = QStringLiteral("\u2014");

QString agent(const cli::SyncedSession& session);
// All five token counts, compact; 0 without totals.
QString tokens(const cli::SyncedSession& session);
// The cost in US dollars; "—" without totals or cost.
QString cost(const cli::SyncedSession& session, const QLocale& locale = QLocale::system());
// "N turns · N tool calls[ · in X / out Y tokens[ · $cost]]".
QString usage(const cli::SyncedSession& session, const QLocale& locale = QLocale::system());
// The abbreviated date with the short time, in the locale.
QString dateTime(const QDateTime& date, const QLocale& locale = QLocale::system());
// The full date with the standard time, for help texts.
QString longDateTime(const QDateTime& date, const QLocale& locale = QLocale::system());
}  // namespace SessionCells

}  // namespace velmora::kit::this_computer
