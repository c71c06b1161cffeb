/*
 * Decodes the program's status answer and the opt-in file, and turns the status into one row per
 * opted-in root. AllowStatus holds parallel maps keyed by root path, which projects() joins by
 * looking up each root of the allowed list. AllowlistLocation finds the file and reads just its
 * roots; a row for such a root can be made with SyncedProject::rootOnly. Failures travel back as
 * values, with decoding errors kept apart from file system errors.
 */
#include "kit/cli/allow_status.hpp"

#include <QFile>
#include <QFileInfo>

#include "kit/cli/decode_result.hpp"
#include "kit/files/config_home.hpp"
#include "kit/files/path_text.hpp"

namespace velmora::kit::cli {
namespace {

// Folds three cases into one empty result: no map at all, no entry for the key, and an entry that
// is null. It serves maps of plain and of optional text alike.
template <class Map>
std::optional<QString> lookup(const std::optional<Map>& map, const QString& key) {
  if (!map) return std::nullopt;
  const auto it = map->find(key);
  if (it == map->end()) return std::nullopt;
  return it->second;  // a null value of an optional-text map reads as absent too
}

}  // namespace

json::Decoded<NestedRepo> NestedRepo::fromJson(const nlohmann::json& value) {
  json::ObjectReader r(value);
  NestedRepo repo;
  repo.path = r.required<QString>("path");
  repo.effective = r.required<QString>("effective");
  repo.routeReason = r.optional<QString>("route_reason");
  return r.finish(std::move(repo));
}

QString SyncedProject::name() const { return files::lastPathComponent(path); }

// The slash added to home keeps a sibling out: with home "/home/me", "/home/meg/app" is returned
// unchanged. Cutting only home.size() characters keeps the slash, so "/home/me/code/app" becomes
// "~/code/app".
QString SyncedProject::displayPath(const QString& home) const {
  if (path == home) return QStringLiteral("~");
  if (path.startsWith(home + u'/')) return u'~' + path.mid(home.size());
  return path;
}

// Compares text without touching the disk. With path "/w/app", "/w/app/vendor/lib" is nested,
// while "/w/app-old" is refused because the slash must follow the root.
SyncedProject::PinAction SyncedProject::pinAction(const QString& folder) const {
  if (folder == path) return PinAction::AllowedRoot;
  if (folder.startsWith(path + u'/')) return PinAction::NestedCheckout;
  return PinAction::Refused;
}

// Equals the row projects() builds when the status holds nothing but the allowed list.
SyncedProject SyncedProject::rootOnly(const QString& root) {
  SyncedProject project;
  project.path = root;
  project.effective = QString::fromLatin1(defaultWorkspace);
  return project;
}

json::Decoded<AllowStatus> AllowStatus::fromJson(const nlohmann::json& value) {
  json::ObjectReader r(value);
  AllowStatus s;
  // The one field an answer must have. The others may be missing, but a value of the wrong type,
  // such as text for "changed", fails the whole answer.
  s.allowed = r.required<std::vector<QString>>("allowed");
  s.workspace = r.optional<std::map<QString, QString>>("workspace");
  s.workspaceExplicit = r.optional<OptionalTextMap>("workspace_explicit");
  s.workspaceEffective = r.optional<std::map<QString, QString>>("workspace_effective");
  s.routeReason = r.optional<OptionalTextMap>("route_reason");
  s.explicitFrom = r.optional<OptionalTextMap>("explicit_from");
  s.repoTop = r.optional<OptionalTextMap>("repo_top");
  s.repos = r.optional<std::map<QString, std::vector<NestedRepo>>>("repos");
  s.detail = r.optional<std::map<QString, QString>>("detail");
  s.config = r.optional<QString>("config");
  s.changed = r.optional<bool>("changed");
  return r.finish(std::move(s));
}

CLIOutputResult<AllowStatus> AllowStatus::parse(const QByteArray& standardOutput) {
  return CLIOutput::decodeResult<AllowStatus>(standardOutput);
}

std::vector<SyncedProject> AllowStatus::projects() const {
  std::vector<SyncedProject> rows;
  rows.reserve(allowed.size());
  // The allowed list drives the rows, so map entries for a path outside it are ignored.
  for (const QString& root : allowed) {
    SyncedProject row;
    row.path = root;
    row.explicitWorkspace = lookup(workspaceExplicit, root);
    // The reported workspace wins, then the explicit one, then "default". With explicit "team-a"
    // and no effective entry the row gets "team-a"; with a null explicit entry it gets "default".
    row.effective = lookup(workspaceEffective, root)
                        .value_or(row.explicitWorkspace.value_or(QString::fromLatin1(SyncedProject::defaultWorkspace)));
    row.routeReason = lookup(routeReason, root);
    row.inheritedFrom = lookup(explicitFrom, root);
    row.repoTop = lookup(repoTop, root);
    row.detail = lookup(detail, root);
    if (repos) {
      if (const auto it = repos->find(root); it != repos->end()) row.nested = it->second;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

const std::set<std::int64_t>& AllowlistFile::supportedVersions() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::set<std::int64_t> versions{1, 2};
  return versions;
}

json::Decoded<AllowlistFile> AllowlistFile::fromJson(const nlohmann::json& value) {
  json::ObjectReader r(value);
  AllowlistFile file;
  file.version = r.required<std::int64_t>("version");
  file.allowed = r.required<std::vector<QString>>("allowed");
  file.workspace = r.optional<std::map<QString, QString>>("workspace");
  return r.finish(std::move(file));
}

CLIOutputResult<AllowlistFile> AllowlistFile::parse(const QByteArray& content) {
  auto decoded = json::decodeDocument<AllowlistFile>(content);
  if (!decoded) return std::unexpected(CLIOutputError::decoding());
  // Runs after decoding, so version 3 with a valid list is reported as unsupported, while version
  // 1 without "allowed" is a decoding error.
  if (!supportedVersions().contains(decoded->version)) {
    return std::unexpected(CLIOutputError::unsupportedAllowlistVersion(decoded->version));
  }
  return std::move(*decoded);
}

namespace AllowlistLocation {

QString path(const std::map<QString, QString>& environment, const QString& home) {
  // An unset variable is handed on as a null string and ends up under ~/.config, like an empty or
  // relative value.
  const auto xdg = environment.find(QStringLiteral("XDG_CONFIG_HOME"));
  // The CLI's own rule for the folder: otherwise the two would read different files.
  return files::joinPath(files::configHome(xdg != environment.end() ? xdg->second : QString(), home),
                  QStringLiteral("velmora/logs-allow.json"));
}

std::expected<std::vector<QString>, AllowlistReadError> read(const QString& path) {
  // Must come before the regular-file check, which would turn a missing file into an error instead
  // of an empty list.
  if (!QFileInfo::exists(path)) return std::vector<QString>();
  QFile file(path);
  // Only a regular file is read: a folder, FIFO or device at the path is an error.
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    // For a folder, open() is never tried, so the file still has no error of its own and the fixed
    // text is used.
    const QString reason = file.errorString().isEmpty() || file.error() == QFileDevice::NoError
                               ? QStringLiteral("not a regular file")
                               : file.errorString();
    return std::unexpected(AllowlistReadError{AllowlistReadError::Kind::FileSystem, reason, {}});
  }
  auto parsed = AllowlistFile::parse(file.readAll());
  if (!parsed) return std::unexpected(AllowlistReadError{AllowlistReadError::Kind::Content, {}, parsed.error()});
  return std::move(parsed->allowed);
}

}  // namespace AllowlistLocation
// The result lines these records come in.
template CLIOutputResult<AllowStatus> CLIOutput::decodeResult<AllowStatus>(const QByteArray&);

}  // namespace velmora::kit::cli
