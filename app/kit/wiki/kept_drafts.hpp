#pragma once

#include <QString>

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

namespace velmora::kit::wiki {

// An edit of a wiki page that was not saved when the app had to end: whose page it is, its
// text, and the version of the page the edit began from.
struct KeptDraft {
  QString server;     // the server address, without a trailing "/"
  QString workspace;  // the workspace id; empty for a sign-in not labelled with one
  QString slug;
  QString text;
  std::optional<std::int64_t> baseVersion;

  bool operator==(const KeptDraft&) const = default;
};

// The file of kept drafts, one per page, in the user's data folder and readable by the user
// alone. Read afresh each time (it is small and rarely there) and replaced as a whole, never
// written in place. A file it cannot read is never written over: it is kept aside first.
class KeptDrafts {
 public:
  // Far beyond a few pages' drafts: a bigger file is not one the app wrote, and is not read.
  static constexpr qint64 maxFileBytes = 64LL << 20;

  explicit KeptDrafts(QString path) : path_(std::move(path)) {}
  // "wiki-drafts.json" in the app's data folder.
  static QString defaultPath();

  const QString& path() const { return path_; }
  std::optional<KeptDraft> find(const QString& server, const QString& workspace, const QString& slug) const;
  // Keeps the draft in place of the page's last one.
  std::expected<void, QString> keep(const KeptDraft& draft) const;
  // Drops the page's draft; the file goes with its last one.
  std::expected<void, QString> forget(const QString& server, const QString& workspace, const QString& slug) const;

 private:
  std::expected<std::vector<KeptDraft>, QString> read() const;
  std::expected<void, QString> write(const std::vector<KeptDraft>& drafts) const;

  QString path_;
};

}  // namespace velmora::kit::wiki
