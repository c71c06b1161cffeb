#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace velmora::kit::sessions {

// What the sessions table shows of a transcript without reading it whole: the last
// activity and the git branch, from a window at its start and one at its end.
struct SessionFileMeta {
  std::optional<QDateTime> lastActivity;
  std::optional<QString> branch;  // verbatim from the file, JSON escapes not decoded

  // Never fails. Reads at most `headBytes` + `tailBytes` bytes, and only of a regular
  // file (opened without blocking); falls back on the modification time for the date.
  static SessionFileMeta read(const QString& path, qint64 tailBytes, qint64 headBytes);
  // The latest time stamp of the text, and its last Claude Code branch.
  static SessionFileMeta parse(QStringView tail);
  // The first Claude Code branch of the text, else the first Codex one.
  static std::optional<QString> firstBranch(QStringView text);

  bool operator==(const SessionFileMeta&) const = default;
};

}  // namespace velmora::kit::sessions
