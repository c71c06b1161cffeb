/*
 * Turns a session ledger into JSON bytes and back, and guards what is already on disk. Loading
 * runs from the opened file through a whole-document parse to a reader for single entries, so one
 * bad entry costs itself and not its neighbours. When something was dropped, the original file is
 * copied aside before the ledger is returned. A regular file that cannot be opened or read gives
 * an empty ledger that remembers the failure and the path, and saving checks that pair before it
 * writes.
 */
#include "kit/dates/iso_date.hpp"
#include "kit/files/atomic_write.hpp"
#include "kit/files/regular_file.hpp"
#include "kit/json/parse.hpp"
#include "kit/json/read.hpp"
#include "kit/synced_sessions/log.hpp"
#include "kit/synced_sessions/session_ledger.hpp"

#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <string>

// The ledger's file: compact JSON, keys sorted, camelCase members, whole-second UTC
// dates and "/" written as "\/" — the byte format the file has always had.
namespace velmora::kit::sessions {
namespace {

std::optional<SessionLedger::Entry> readEntry(const nlohmann::json& value) {
  json::ObjectReader r(value);
  const auto syncedAtText = r.required<QString>("syncedAt");
  SessionLedger::Entry entry{
      .syncedAt = {},
      .sourceId = r.optional<QString>("sourceId"),
      .noteSlug = r.optional<QString>("noteSlug"),
      .noteURL = r.optional<QString>("noteURL"),
  };
  // The reader's state is checked once, after all four reads, so a wrongly typed optional member
  // drops the entry too. A fraction such as "00:00:00.5Z" is refused because the format holds
  // whole seconds.
  if (!r.ok() || syncedAtText.contains(u'.')) return std::nullopt;
  const auto syncedAt = dates::ISODate::parse(syncedAtText);
  if (!syncedAt) return std::nullopt;
  entry.syncedAt = *syncedAt;
  return entry;
}

struct ReadLedger {
  std::map<QString, SessionLedger::Entry> entries;
  bool lostSomething = false;
};

ReadLedger readLedger(const QByteArray& bytes) {
  const auto parsed = json::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  // Nothing can be salvaged here, so the flag makes load() copy the file before a later save
  // replaces it.
  if (!parsed || !parsed->is_object()) return {{}, true};
  const auto entries = parsed->find("entries");
  if (entries == parsed->end() || !entries->is_object()) return {{}, true};
  ReadLedger ledger;
  for (const auto& [key, value] : entries->items()) {
    if (auto entry = readEntry(value)) {
      ledger.entries.emplace(QString::fromStdString(key), std::move(*entry));
    } else {
      ledger.lostSomething = true;
    }
  }
  return ledger;
}

std::string text(const QString& value) { return value.toStdString(); }

QByteArray writeLedger(const std::map<QString, SessionLedger::Entry>& entries) {
  nlohmann::json all = nlohmann::json::object();  // std::map: keys in byte order
  for (const auto& [key, entry] : entries) {
    // Qt::ISODate leaves out milliseconds: 07:16:55.789+01:00 is written as 06:16:55Z.
    nlohmann::json object{{"syncedAt", text(entry.syncedAt.toUTC().toString(Qt::ISODate))}};
    if (entry.sourceId) object["sourceId"] = text(*entry.sourceId);
    if (entry.noteSlug) object["noteSlug"] = text(*entry.noteSlug);
    if (entry.noteURL) object["noteURL"] = text(*entry.noteURL);
    all[text(key)] = std::move(object);
  }
  // An indent of -1 keeps the dump on one line; the replace handler substitutes invalid UTF-8
  // where the default would throw.
  const std::string compact =
      nlohmann::json{{"entries", std::move(all)}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // A "/" can only stand for itself in the dump, so every one becomes "\/".
  std::string escaped;
  escaped.reserve(compact.size() + compact.size() / 8);
  for (const char c : compact) {
    if (c == '/') escaped += '\\';
    escaped += c;
  }
  return QByteArray::fromStdString(escaped);
}

void keepAside(const QString& path) {
  const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
  // QFile::copy does not overwrite, so of two copies made within one second the first stays.
  QFile::copy(path, path + QStringLiteral(".bad-") + stamp);
}

}  // namespace

SessionLedger SessionLedger::load(const QString& path) {
  SessionLedger ledger;
  const auto unreadable = [&](const QString& why) {
    qCWarning(lcSessions, "the sessions ledger could not be read and is left as it is: %s", qPrintable(why));
    ledger.readFailure_ = why;
    ledger.unreadPath_ = path;
    return ledger;
  };
  auto file = files::openRegularFile(path);
  if (!file) {
    // Missing, or a FIFO or device that was never ours: a new ledger.
    if (QFileInfo(path).isFile()) return unreadable(file.error());
    return ledger;
  }
  const QByteArray bytes = (*file)->readAll();
  if ((*file)->error() != QFileDevice::NoError) return unreadable(path + QStringLiteral(": ") + (*file)->errorString());
  // Lets go of the open file before its path may be copied.
  file->reset();
  const ReadLedger read = readLedger(bytes);
  if (read.lostSomething) keepAside(path);
  ledger.entries_ = read.entries;
  return ledger;
}

std::expected<void, QString> SessionLedger::save(const QString& path) const {
  // Comparing QFileInfo objects instead of strings lets another spelling of the same path be
  // refused as well. Other paths are written as usual.
  if (readFailure_ && QFileInfo(path) == QFileInfo(unreadPath_)) {
    return std::unexpected(QStringLiteral("%1 was not saved over: it could not be read (%2)").arg(path, *readFailure_));
  }
  return files::writeAtomically(path, writeLedger(entries_));
}

}  // namespace velmora::kit::sessions
