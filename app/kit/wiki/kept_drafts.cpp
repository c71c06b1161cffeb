/*
 * Stores unsaved wiki edits in one JSON file, keyed by server, workspace and slug. Reading,
 * keeping and forgetting all start with readKeptFile; the last two then change the list in memory
 * and hand the whole of it to writeKeptFile, which replaces or removes the file. A file refused as
 * a whole is handled differently by each: read reports it, keep moves it aside and starts anew,
 * and forget returns an error. Between calls an object holds only its path and size limit.
 */
#include "kit/wiki/kept_drafts.hpp"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

#include "kit/files/app_data_folder.hpp"
#include "kit/files/atomic_write.hpp"
#include "kit/files/regular_file.hpp"
#include "kit/json/parse.hpp"
#include "kit/json/read.hpp"
#include "kit/wiki/log.hpp"

// The file: {"drafts":[{"server":…,"workspace":…,"slug":…,"text":…,"baseVersion":…}]},
// compact, UTF-8.
namespace velmora::kit::wiki {
namespace {

// The file as read: its drafts, and its entries that are not drafts, kept as they are so that
// a rewrite loses none of them.
struct KeptFile {
  std::vector<KeptDraft> drafts;
  std::vector<nlohmann::json> unread;
};

// The reader notes failures while the fields are read, so ok() is asked once, after the last of
// them. A draft without baseVersion is still a draft.
std::optional<KeptDraft> readKeptDraft(const nlohmann::json& value) {
  json::ObjectReader r(value);
  KeptDraft draft{.server = r.required<QString>("server"),
                  .workspace = r.required<QString>("workspace"),
                  .slug = r.required<QString>("slug"),
                  .text = r.required<QString>("text"),
                  .baseVersion = r.optional<std::int64_t>("baseVersion")};
  if (!r.ok()) return std::nullopt;
  return draft;
}

// The file, or why it cannot be read at all, to follow its path ("is a folder").
std::expected<KeptFile, QString> readKeptFile(const QString& path, qint64 maxBytes) {
  const auto bytes = files::readRegularFile(path, maxBytes);
  if (!bytes) {
    // A missing file is the ordinary case of nothing kept and gives an empty list; any other
    // refusal goes back as text.
    if (bytes.error().kind != files::FileRefusal::Kind::Missing) return std::unexpected(files::refusalText(bytes.error(), maxBytes));
    // A link whose target is gone also reads as missing, yet something does stand at the path, so
    // it is refused and does not pass for an empty store.
    if (QFileInfo(path).isSymLink()) return std::unexpected(QStringLiteral("is a link to nothing"));
    return KeptFile{};
  }
  const QString foreign = QStringLiteral("is not a file of kept changes");
  const auto parsed = json::parse(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
  // A wrong outer shape refuses the whole file, whereas a wrong single entry further down only
  // lands in unread.
  if (!parsed || !parsed->is_object()) return std::unexpected(foreign);
  const auto list = parsed->find("drafts");
  if (list == parsed->end() || !list->is_array()) return std::unexpected(foreign);
  KeptFile file;
  for (const auto& entry : *list) {
    if (auto draft = readKeptDraft(entry)) {
      file.drafts.push_back(std::move(*draft));
    } else {
      file.unread.push_back(entry);
    }
  }
  return file;
}

std::expected<void, QString> writeKeptFile(const QString& path, const KeptFile& file, qint64 maxBytes) {
  // Unread entries count as content, so the file is removed only when both lists are empty. A file
  // that is already gone is a success.
  if (file.drafts.empty() && file.unread.empty()) {
    if (!QFile::exists(path) || QFile::remove(path)) return {};
    return std::unexpected(QStringLiteral("could not remove ") + path);
  }
  nlohmann::json list = nlohmann::json::array();
  for (const KeptDraft& draft : file.drafts) {
    nlohmann::json entry{{"server", draft.server.toStdString()},
                         {"workspace", draft.workspace.toStdString()},
                         {"slug", draft.slug.toStdString()},
                         {"text", draft.text.toStdString()}};
    if (draft.baseVersion) entry["baseVersion"] = *draft.baseVersion;
    list.push_back(std::move(entry));
  }
  // Unread entries go after the drafts, so a rewrite may change their place in the list but not
  // what they hold.
  for (const nlohmann::json& entry : file.unread) list.push_back(entry);
  // The indent of -1 gives the compact form, and the replace handler turns invalid UTF-8 into the
  // replacement character where dump would otherwise throw.
  const std::string text =
      nlohmann::json{{"drafts", std::move(list)}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // Never a file the reader would refuse: the drafts in it would all be out of reach.
  if (static_cast<qint64>(text.size()) > maxBytes) {
    return std::unexpected(QStringLiteral("the kept changes would be ") +
                           files::sizeOverLimit(static_cast<qint64>(text.size()), maxBytes));
  }
  // What the user was writing: theirs alone to read.
  return files::writeAtomically(path, QByteArray::fromStdString(text), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Has to match the names moveAside builds, since setAside finds the files by this pattern; the
// ".bad-" part must change in both places together.
QString asidePattern(const QString& path) { return QFileInfo(path).fileName() + QStringLiteral(".bad-*"); }

// Moves a file that cannot be read out of the way, to a free name beside it; where it went.
std::expected<QString, QString> moveAside(const QString& path) {
  const QString base = path + QStringLiteral(".bad-") +
                       QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
  QString aside = base;
  // exists() follows links and reports a dangling one as absent, so isSymLink() keeps such a name
  // from being taken as free. A second file within the same second gets "-2", the next "-3".
  for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n) aside = base + u'-' + QString::number(n);
  if (!QDir().rename(path, aside)) return std::unexpected(QStringLiteral("could not move %1 aside").arg(path));
  return aside;
}

// The files moved aside so far, oldest first.
QStringList setAside(const QString& path) {
  const QFileInfo info(path);
  const QDir folder = info.dir();
  QStringList paths;
  // What was moved may be a folder, hence all entries and not only files; System is needed for
  // links to nothing to be listed. Sorting by name sorts by time, because the stamp has
  // fixed-width fields with the year first.
  for (const QString& name : folder.entryList({asidePattern(path)}, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name)) {
    paths << folder.filePath(name);
  }
  return paths;
}

}  // namespace

// The comparison is exact, letter case included, so a server address written with a trailing "/"
// would count as another page's.
bool isKeptFor(const KeptDraft& draft, const QString& server, const QString& workspace, const QString& slug) {
  return draft.server == server && draft.workspace == workspace && draft.slug == slug;
}

QString KeptDrafts::defaultPath() { return QDir(files::appDataFolder()).filePath(QStringLiteral("wiki-drafts.json")); }

// Changes nothing on disk: a refused file stays in place until keep moves it. The text about files
// moved aside comes back at each reading for as long as those files are there.
KeptDraftsReading KeptDrafts::read() const {
  KeptDraftsReading reading;
  QStringList problems;
  if (auto file = readKeptFile(path_, maxBytes_); !file) {
    problems << QStringLiteral("Velmora could not read the unsaved changes it kept in %1 (it %2), so none of them can "
                               "be offered; Velmora leaves the file as it is.")
                    .arg(path_, file.error());
  } else {
    reading.drafts = std::move(file->drafts);
    if (const auto unread = file->unread.size(); unread == 1) {
      problems << QStringLiteral("One of the unsaved changes kept in %1 could not be read; it stays in the file as it is.")
                      .arg(path_);
    } else if (unread > 1) {
      problems << QStringLiteral("%1 of the unsaved changes kept in %2 could not be read; they stay in the file as they are.")
                      .arg(unread)
                      .arg(path_);
    }
  }
  if (const QStringList aside = setAside(path_); aside.size() == 1) {
    problems << QStringLiteral("Velmora could not read a file of unsaved changes it kept before and moved it to %1.")
                    .arg(aside.front());
  } else if (aside.size() > 1) {
    problems << QStringLiteral("Velmora could not read files of unsaved changes it kept before and moved them to %1.")
                    .arg(aside.join(QStringLiteral(", ")));
  }
  reading.problem = problems.join(u' ');
  return reading;
}

std::optional<KeptDraft> KeptDrafts::find(const QString& server, const QString& workspace, const QString& slug) const {
  // Binding to a member of the temporary that read() returns keeps all of it alive for the loop,
  // so the match can be moved out. An unreadable file gives no match, just like a page without a
  // draft; only read() tells the two apart.
  for (KeptDraft& draft : read().drafts) {
    if (isKeptFor(draft, server, workspace, slug)) return std::move(draft);
  }
  return std::nullopt;
}

std::expected<void, QString> KeptDrafts::keep(const KeptDraft& draft) const {
  auto file = readKeptFile(path_, maxBytes_);
  if (!file) {
    // Not written over: what it holds may be someone's, so it moves aside first, where the
    // next reading finds it and says so.
    const auto aside = moveAside(path_);
    // If the move fails, nothing is written and the unreadable file stays where it was.
    if (!aside) return std::unexpected(aside.error());
    qCWarning(lcWiki, "%s could not be read (it %s) and was moved to %s", qUtf8Printable(path_),
              qUtf8Printable(file.error()), qUtf8Printable(*aside));
    // Comes after the warning, which still needs file.error().
    file = KeptFile{};
  }
  // Removes every match before adding the new draft, so the page ends up with exactly one even if
  // the file held repeats.
  std::erase_if(file->drafts, [&](const KeptDraft& kept) { return isKeptFor(kept, draft.server, draft.workspace, draft.slug); });
  file->drafts.push_back(draft);
  return writeKeptFile(path_, *file, maxBytes_);
}

std::expected<void, QString> KeptDrafts::forget(const QString& server, const QString& workspace, const QString& slug) const {
  auto file = readKeptFile(path_, maxBytes_);
  // Unlike keep, this has nothing new to store, so an unreadable file is left in place and the
  // caller gets its path and the reason.
  if (!file) return std::unexpected(path_ + u' ' + file.error());
  const auto gone =
      std::erase_if(file->drafts, [&](const KeptDraft& kept) { return isKeptFor(kept, server, workspace, slug); });
  // Without a match the file is not rewritten, and forgetting a page twice succeeds.
  if (gone == 0) return {};
  return writeKeptFile(path_, *file, maxBytes_);
}

}  // namespace velmora::kit::wiki
