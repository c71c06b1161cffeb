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

// What the file of kept drafts holds, as far as it could be read.
struct KeptDraftsReading {
  std::vector<KeptDraft> drafts;  // every draft that could be read
  // What to tell the user: the file or some of its drafts could not be read, or a file that
  // could not be read was moved aside (and where to); empty when every draft could be read.
  QString problem;
};

// The file of kept drafts, one per page, in the user's data folder and readable by the user
// alone. Read afresh each time (it is small and rarely there) and replaced as a whole, never
// written in place. A draft in it that cannot be read stays in it as it is; a file that cannot
// be read at all is never written over: it is moved aside first, and said.
class KeptDrafts {
 public:
  // Far beyond a few pages' drafts: a bigger file is not one the app wrote. The limit of the
  // reader and of the writer alike, so the app never writes a file it would not read.
  static constexpr qint64 maxFileBytes = 64LL << 20;

  explicit KeptDrafts(QString path, qint64 maxBytes = maxFileBytes) : path_(std::move(path)), maxBytes_(maxBytes) {}
  // "wiki-drafts.json" in the app's data folder.
  static QString defaultPath();

  const QString& path() const { return path_; }
  KeptDraftsReading read() const;
  std::optional<KeptDraft> find(const QString& server, const QString& workspace, const QString& slug) const;
  // Keeps the draft in place of the page's last one.
  std::expected<void, QString> keep(const KeptDraft& draft) const;
  // Drops the page's draft; the file goes with its last one.
  std::expected<void, QString> forget(const QString& server, const QString& workspace, const QString& slug) const;

 private:
  QString path_;
  qint64 maxBytes_;
};

// Whether the draft is the one kept for that page.
bool isKeptFor(const KeptDraft& draft, const QString& server, const QString& workspace, const QString& slug);

}  // namespace velmora::kit::wiki
