#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace velmora::kit::sync {

// The two transcript folders, as SessionWatcher::defaultRoots gives them.
struct TranscriptRoots {
  QString claude;  // <root>/<project>/<session>.jsonl
  QString codex;   // rollouts at any depth
};

// Remembers when each transcript last changed and hands out those quiet long enough.
struct IdleDebouncer {
  static constexpr double defaultIdle = 120;

  double idle = defaultIdle;                 // seconds a transcript must be quiet
  std::map<QString, QDateTime> pending;      // path → latest recorded change

  // A ".jsonl" file, in any letter case.
  static bool isSessionLog(const QString& path);
  // The file the CLI accepts for `--session` for a changed path: a top-level session file
  // under the Claude root (a subagent transcript stands for its session's file, when that
  // exists), any file under the Codex root; regular ".jsonl" files only. None otherwise.
  static std::optional<QString> sessionFile(const QString& path, const TranscriptRoots& roots);
  // Never moves a path's time backwards; other files are ignored.
  void touch(const QString& path, const QDateTime& at);
  // The due paths, oldest first (ties by path), forgotten once handed out.
  QStringList takeDue(const QDateTime& now);
  std::optional<QDateTime> nextDue() const;

  bool operator==(const IdleDebouncer&) const = default;
};

}  // namespace velmora::kit::sync
