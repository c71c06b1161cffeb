#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

namespace velmora::kit::sessions {

// Where each local transcript lies, by the key a sync report gives its session
// ("claude_code/<id>", "codex/<id>"). Built from names alone: no transcript is opened.
class SessionFileIndex {
 public:
  // Claude Code transcripts one folder below `claudeRoot`; Codex rollouts at any depth
  // below `codexRoot`. Hidden names count; symbolic links to folders are not followed.
  static SessionFileIndex scan(const QString& claudeRoot, const QString& codexRoot);
  // The UUID that ends a rollout file's name (before ".jsonl"), as written.
  static std::optional<QString> codexSessionId(QStringView fileName);

  void setPath(const QString& path, const QString& key) { paths_.insert(key, path); }
  std::optional<QString> path(const QString& agent, const QString& sessionId) const;
  const QHash<QString, QString>& paths() const { return paths_; }

 private:
  QHash<QString, QString> paths_;
};

}  // namespace velmora::kit::sessions
