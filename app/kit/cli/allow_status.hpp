#pragma once

#include <QtCore/qobjectdefs.h>
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "kit/cli/cli_output.hpp"

// Which folders are opted in to syncing and where their sessions go: the answer of
// `velmora --json logs status`, and the opt-in file itself when the program cannot answer.
namespace velmora::kit::cli {

struct NestedRepo {
  static constexpr const char* wireName = "NestedRepo";
  QString path;
  QString effective;
  std::optional<QString> routeReason;
  static json::Decoded<NestedRepo> fromJson(const nlohmann::json& value);
  bool operator==(const NestedRepo&) const = default;
};

struct SyncedProject {
  Q_GADGET

 public:
  static constexpr const char* defaultWorkspace = "default";
  // Clears a root's own workspace entry so that its routes decide again; never an id.
  static constexpr const char* automaticWorkspace = "auto";

  enum class PinAction { AllowedRoot, NestedCheckout, Refused };
  Q_ENUM(PinAction)

  QString path;
  std::optional<QString> explicitWorkspace;
  QString effective;
  std::optional<QString> routeReason;
  std::optional<QString> inheritedFrom;
  std::optional<QString> repoTop;
  std::vector<NestedRepo> nested;
  std::optional<QString> detail;

  QString name() const;
  // "~" for the home folder, "~/…" inside it, else the path.
  QString displayPath(const QString& home) const;
  PinAction pinAction(const QString& folder) const;
  // A row known only from the opt-in file: its sessions go to the default workspace.
  static SyncedProject rootOnly(const QString& root);
  bool operator==(const SyncedProject&) const = default;
};

struct AllowStatus {
  static constexpr const char* wireName = "AllowStatus";
  using OptionalTextMap = std::map<QString, std::optional<QString>>;

  std::vector<QString> allowed;
  std::optional<std::map<QString, QString>> workspace;
  std::optional<OptionalTextMap> workspaceExplicit;
  std::optional<std::map<QString, QString>> workspaceEffective;
  std::optional<OptionalTextMap> routeReason;
  std::optional<OptionalTextMap> explicitFrom;
  std::optional<OptionalTextMap> repoTop;
  std::optional<std::map<QString, std::vector<NestedRepo>>> repos;
  std::optional<std::map<QString, QString>> detail;
  std::optional<QString> config;
  std::optional<bool> changed;

  // One row per opted-in root, in order, duplicates kept.
  std::vector<SyncedProject> projects() const;

  static CLIOutputResult<AllowStatus> parse(const QByteArray& standardOutput);
  static json::Decoded<AllowStatus> fromJson(const nlohmann::json& value);
  bool operator==(const AllowStatus&) const = default;
};

struct AllowlistFile {
  static constexpr const char* wireName = "AllowlistFile";
  static const std::set<std::int64_t>& supportedVersions();

  std::int64_t version = 0;
  std::vector<QString> allowed;
  std::optional<std::map<QString, QString>> workspace;

  // The whole file's content; an unknown format version is refused.
  static CLIOutputResult<AllowlistFile> parse(const QByteArray& content);
  static json::Decoded<AllowlistFile> fromJson(const nlohmann::json& value);
  bool operator==(const AllowlistFile&) const = default;
};

struct AllowlistReadError {
  enum class Kind { FileSystem, Content };
  Kind kind = Kind::FileSystem;
  QString reason;           // the file system's reason, for FileSystem
  CLIOutputError content;   // for Content
};

namespace AllowlistLocation {
// $XDG_CONFIG_HOME/velmora/logs-allow.json when that is an absolute path, else under ~/.config.
QString path(const std::map<QString, QString>& environment, const QString& home);
// The opted-in roots as the file lists them; a missing file lists none.
std::expected<std::vector<QString>, AllowlistReadError> read(const QString& path);
}  // namespace AllowlistLocation

}  // namespace velmora::kit::cli
