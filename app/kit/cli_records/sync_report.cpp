/*
 * Decodes the sync report and derives the texts and figures shown from it. SyncReport::fromJson
 * reads the counters and, through the nested types, the sessions and the groups of held sessions.
 * Absent values become defaults or stay none at that point, while dates, token sums and messages
 * are worked out from the stored fields at each call. The held groups arrive in two lists, and the
 * list a group came in helps decide the wording of its message.
 */
#include "kit/cli_records/sync_report.hpp"
#include "kit/json/read.hpp"

#include <algorithm>

#include "kit/dates/iso_date.hpp"
#include "kit/files/path_text.hpp"
#include "kit/json/read_map.hpp"

namespace velmora::kit::cli {
namespace {

// The words carry their own leading space. Only exactly 1 takes the singular, so zero reads "0
// notes".
QString count(std::int64_t n, const char* one, const char* many) {
  return QString::number(n) + QLatin1String(n == 1 ? one : many);
}

// A missing text and one that does not parse both give none, so callers cannot tell them apart
// here.
std::optional<QDateTime> date(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  return dates::ISODate::parse(*text);
}

}  // namespace

QString HeldSessions::message() const {
  const QString sessionsText = count(sessions, " session", " sessions");
  const bool toDefault = workspace == QLatin1String(defaultWorkspace);
  // A denied keyring is handled first, because advice to sign in would not fit a sign-in that
  // exists but could not be read. One denied session for Acme ends in "the sign-in for Acme from
  // the keyring; 1 session held."
  if (denied) {
    const QString whose = toDefault ? QStringLiteral("your saved sign-in") : QStringLiteral("the sign-in for ") + workspace;
    return QStringLiteral("Velmora could not read ") + whose + QStringLiteral(" from the keyring; ") + sessionsText +
           QStringLiteral(" held.");
  }
  if (toDefault) return QStringLiteral("Sign in to sync ") + sessionsText;
  return QStringLiteral("Sign in to ") + workspace + QStringLiteral(" to sync ") + sessionsText;
}

json::Decoded<HeldSessions> HeldSessions::fromJson(const nlohmann::json& value) {
  json::ObjectReader r(value);
  HeldSessions held;
  // Read as required, unlike the count and the flag below, since message() needs a workspace to
  // name.
  held.workspace = r.required<QString>("workspace");
  held.sessions = r.valueOr<std::int64_t>("sessions", 0);
  held.denied = r.valueOr<bool>("denied", false);
  return r.finish(std::move(held));
}

json::Decoded<SyncedSession::Totals> SyncedSession::Totals::fromJson(const nlohmann::json& value) {
  json::ObjectReader r(value);
  Totals t;
  t.inputTokens = r.valueOr<std::int64_t>("input_tokens", 0);
  t.outputTokens = r.valueOr<std::int64_t>("output_tokens", 0);
  t.cacheReadTokens = r.valueOr<std::int64_t>("cache_read_tokens", 0);
  t.cacheCreationTokens = r.valueOr<std::int64_t>("cache_creation_tokens", 0);
  t.reasoningTokens = r.valueOr<std::int64_t>("reasoning_tokens", 0);
  // Kept optional so that an unknown cost stays distinct from a cost of 0; the token counts make
  // no such distinction.
  t.costUsd = r.optional<double>("cost_usd");
  return r.finish(std::move(t));
}

json::Decoded<SyncedSession::Note> SyncedSession::Note::fromJson(const nlohmann::json& value) {
  json::ObjectReader r(value);
  Note n;
  n.slug = r.optional<QString>("slug");
  n.project = r.optional<QString>("project");
  n.status = r.optional<QString>("status");
  n.url = r.optional<QString>("url");
  n.error = r.optional<QString>("error");
  return r.finish(std::move(n));
}

json::Decoded<SyncedSession> SyncedSession::fromJson(const nlohmann::json& value) {
  json::ObjectReader r(value);
  SyncedSession s;
  // The agent and the session id together form key(). Both default to empty texts, which gives the
  // key "/".
  s.agent = r.valueOr<QString>("agent", {});
  s.sessionId = r.valueOr<QString>("session_id", {});
  s.repo = r.valueOr<QString>("repo", {});
  s.models = r.valueOr<std::vector<QString>>("models", {});
  s.turns = r.valueOr<std::int64_t>("turns", 0);
  s.toolCalls = r.valueOr<std::int64_t>("tool_calls", 0);
  s.truncated = r.valueOr<bool>("truncated", false);
  // An absent status becomes an empty text, which isOptedIn() counts as opted in, since it
  // excludes only "skipped".
  s.status = r.valueOr<QString>("status", {});
  s.id = r.optional<QString>("id");
  s.totals = r.optional<Totals>("totals");
  s.branch = r.optional<QString>("branch");
  // The times stay as text here and are parsed on request, so a malformed time costs that one date
  // and not the whole report.
  s.startedAt = r.optional<QString>("started_at");
  s.endedAt = r.optional<QString>("ended_at");
  s.file = r.optional<QString>("file");
  s.note = r.optional<Note>("note");
  s.workspace = r.optional<QString>("workspace");
  return r.finish(std::move(s));
}

std::int64_t SyncedSession::totalTokens() const {
  // Missing totals also count as 0; look at totals itself to tell unknown from none used. Cache
  // tokens are part of the sum: 10 input, 5 output and 100 cache-read tokens give 115.
  if (!totals) return 0;
  return totals->inputTokens + totals->outputTokens + totals->cacheReadTokens + totals->cacheCreationTokens +
         totals->reasoningTokens;
}

std::optional<QDateTime> SyncedSession::startedDate() const { return date(startedAt); }
std::optional<QDateTime> SyncedSession::endedDate() const { return date(endedAt); }

QString SyncedSession::projectName() const {
  const QString last = files::lastPathComponent(repo);
  if (last.isEmpty() || last == u"~") return QStringLiteral("(home)");
  return last;
}

json::Decoded<SyncReport> SyncReport::fromJson(const nlohmann::json& value) {
  json::ObjectReader r(value);
  SyncReport report;
  report.scanned = r.valueOr<std::int64_t>("scanned", 0);
  report.uploaded = r.valueOr<std::int64_t>("uploaded", 0);
  report.unchanged = r.valueOr<std::int64_t>("unchanged", 0);
  report.skipped = r.valueOr<std::int64_t>("skipped", 0);
  report.unreadable = r.valueOr<std::int64_t>("unreadable", 0);
  report.unparsed = r.valueOr<std::int64_t>("unparsed", 0);
  report.redacted = r.valueOr<std::int64_t>("redacted", 0);
  report.dryRun = r.valueOr<bool>("dry_run", false);
  report.notes = r.valueOr<std::map<QString, std::int64_t>>("notes", {});
  report.sessions = r.valueOr<std::vector<SyncedSession>>("sessions", {});
  report.skippedNoToken = r.valueOr<std::vector<HeldSessions>>("skipped_no_token", {});
  report.skippedKeychainDenied = r.valueOr<std::vector<HeldSessions>>("skipped_keychain_denied", {});
  report.skippedUnroutable = r.valueOr<std::int64_t>("skipped_unroutable", 0);
  // The list decides the flag, whatever the group's own "denied" key says, so message() uses the
  // keyring wording for these groups. This has to happen before the report is moved into finish.
  for (HeldSessions& held : report.skippedKeychainDenied) held.denied = true;
  return r.finish(std::move(report));
}

std::vector<HeldSessions> SyncReport::held() const {
  std::vector<HeldSessions> all = skippedNoToken;
  all.insert(all.end(), skippedKeychainDenied.begin(), skippedKeychainDenied.end());
  return all;
}

std::int64_t SyncReport::notesWritten() const {
  const auto valueOf = [this](const char16_t* key) {
    // A lookup with find leaves the map unchanged, which a const method needs; operator[] would
    // insert the missing key.
    const auto it = notes.find(QString::fromUtf16(key));
    return it == notes.end() ? std::int64_t{0} : it->second;
  };
  // Both keys are added whatever dryRun says, so 2 written and 1 would_write give 3. Other keys in
  // the map are not counted.
  return valueOf(u"written") + valueOf(u"would_write");
}

QString SyncReport::summary() const {
  QStringList parts;
  if (dryRun) {
    // The dry-run figure comes from the session statuses, not from the uploaded counter, so it
    // depends on the sessions list being filled.
    const auto wouldUpload =
        std::count_if(sessions.begin(), sessions.end(), [](const SyncedSession& s) { return s.status == u"would_upload"; });
    parts << QString::number(wouldUpload) + QStringLiteral(" would upload");
  } else {
    parts << QString::number(uploaded) + QStringLiteral(" uploaded");
    parts << QString::number(unchanged) + QStringLiteral(" unchanged");
  }
  parts << QString::number(skipped) + QStringLiteral(" skipped");
  // Zero parts are kept: 2 uploaded, 1 unchanged, none skipped and one note give "2 uploaded · 1
  // unchanged · 0 skipped · 1 note written".
  parts << count(notesWritten(), " note", " notes") + QStringLiteral(" written");
  return parts.join(QString::fromUtf8(" \u00B7 "));
}

}  // namespace velmora::kit::cli
