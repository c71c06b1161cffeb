#pragma once

#include "kit/cli_records/sync_report.hpp"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::kit::sessions {

// One repository of the projects page: its local session count, whether it is opted in
// and when it was last active.
struct RepoSummary {
  QString path;
  std::int64_t sessions = 0;
  bool optedIn = false;
  std::optional<QDateTime> lastActivity;

  QString id() const { return path; }
  // "(home)" for the user's home folder, else the last path component.
  QString name() const;

  // One summary per session repository (expanded) and per opted-in root; opted-in first,
  // then newest activity, then name.
  static std::vector<RepoSummary> summarise(const std::vector<cli::SyncedSession>& sessions, const std::vector<QString>& allowed,
                                            const QString& home);
  static QString expand(const QString& path, const QString& home);
  // `path` is `root` or lies below it; compared exactly.
  static bool isInside(const QString& path, const QString& root);

  bool operator==(const RepoSummary&) const = default;
};

}  // namespace velmora::kit::sessions
