/*
 * Formats one session row into its badge and cell texts. SyncBadge::of takes the status the row
 * works out for itself and maps it to a badge, while the SessionCells functions read the session
 * record directly. Missing totals or cost are left out or shown as a dash, never as a zero price.
 * The two date functions convert to local time before formatting.
 */
#include "kit/this_computer/session_cells.hpp"

#include <QStringList>

#include "kit/design/compact.hpp"
#include "kit/design/money.hpp"

namespace velmora::kit::this_computer {

namespace {

// One overload per status and no catch-all, so a new status in the row's variant fails to compile
// until it gets a badge. The locale is held by reference, which is enough for the single visit in
// SyncBadge::of.
struct SessionBadgeOf {
  const QLocale& locale;
  SyncBadge operator()(const sessions::SessionRow::Synced& synced) const {
    return {QStringLiteral("Synced"), SyncBadge::Look::Accent, QStringLiteral("check-circle"),
            QStringLiteral("Synced ") + SessionCells::dateTime(synced.at, locale)};
  }
  SyncBadge operator()(const sessions::SessionRow::Failed& failed) const {
    return {QStringLiteral("Error"), SyncBadge::Look::Danger, QStringLiteral("warning"),
            failed.message};
  }
  SyncBadge operator()(const sessions::SessionRow::NotOptedIn&) const {
    return {QStringLiteral("Not opted in"), SyncBadge::Look::Dashed, QStringLiteral("minus-circle"),
            QStringLiteral("This repository is not opted in, so this session never uploads")};
  }
  SyncBadge operator()(const sessions::SessionRow::Pending&) const {
    return {QStringLiteral("Pending"), SyncBadge::Look::Warn, QStringLiteral("clock-history"),
            QStringLiteral("Opted in; uploads on the next sync")};
  }
};

}  // namespace

SyncBadge SyncBadge::of(const sessions::SessionRow& row, const QLocale& locale) {
  return std::visit(SessionBadgeOf{locale}, row.status());
}

namespace SessionCells {

QString agent(const cli::SyncedSession& session) {
  // Exact, case-sensitive match; any other value, even an empty one, reads as Claude Code.
  return session.agent == u"codex" ? QStringLiteral("Codex") : QStringLiteral("Claude Code");
}

QString tokens(const cli::SyncedSession& session) { return design::compact(session.totalTokens()); }

QString cost(const cli::SyncedSession& session, const QLocale& locale) {
  // Both levels are optional. A known cost of 0 passes this check and is shown as a price.
  if (!session.totals || !session.totals->costUsd) return none;
  return design::usd(*session.totals->costUsd, locale);
}

QString usage(const cli::SyncedSession& session, const QLocale& locale) {
  QStringList parts{QString::number(session.turns) + QStringLiteral(" turns"),
                    QString::number(session.toolCalls) + QStringLiteral(" tool calls")};
  // Cost sits inside the totals, so the text grows in steps: counts only, then tokens, then cost.
  if (session.totals) {
    parts.append(QStringLiteral("in ") + design::compact(session.totals->inputTokens) + QStringLiteral(" / out ") +
                 design::compact(session.totals->outputTokens) + QStringLiteral(" tokens"));
    if (session.totals->costUsd) parts.append(design::usd(*session.totals->costUsd, locale));
  }
  return parts.join(QStringLiteral(" \u00b7 "));
}

QString dateTime(const QDateTime& date, const QLocale& locale) {
  // Converted once, so the date and the time come from the same local moment, even when the
  // conversion crosses midnight.
  const QDateTime local = date.toLocalTime();
  return locale.toString(local.date(), QLocale::ShortFormat) + u' ' + locale.toString(local.time(), QLocale::ShortFormat);
}

QString longDateTime(const QDateTime& date, const QLocale& locale) {
  const QDateTime local = date.toLocalTime();
  return locale.toString(local.date(), QLocale::LongFormat) + u' ' + locale.toString(local.time(), QLocale::LongFormat);
}

}  // namespace SessionCells
}  // namespace velmora::kit::this_computer
