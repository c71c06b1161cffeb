#include "kit/wiki/kept_drafts.hpp"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

#include "kit/files/app_data_folder.hpp"
#include "kit/files/atomic_write.hpp"
#include "kit/files/regular_file.hpp"
#include "kit/json/parse.hpp"
#include "kit/json/read.hpp"

// The file: {"drafts":[{"server":…,"workspace":…,"slug":…,"text":…,"baseVersion":…}]},
// compact, UTF-8.
namespace velmora::kit::wiki {
namespace {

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

bool isKeptFor(const KeptDraft& draft, const QString& server, const QString& workspace, const QString& slug) {
  return draft.server == server && draft.workspace == workspace && draft.slug == slug;
}

}  // namespace

QString KeptDrafts::defaultPath() { return QDir(files::appDataFolder()).filePath(QStringLiteral("wiki-drafts.json")); }

std::expected<std::vector<KeptDraft>, QString> KeptDrafts::read() const {
  auto file = files::openRegularFile(path_);
  if (!file) {
    if (!QFileInfo(path_).exists() && !QFileInfo(path_).isSymLink()) return std::vector<KeptDraft>{};
    return std::unexpected(file.error());
  }
  const QByteArray bytes = (*file)->read(maxFileBytes + 1);
  if ((*file)->error() != QFileDevice::NoError) return std::unexpected(path_ + QStringLiteral(": ") + (*file)->errorString());
  if (bytes.size() > maxFileBytes) return std::unexpected(path_ + QStringLiteral(" is too large"));
  const QString foreign = path_ + QStringLiteral(" is not a file of kept drafts");
  const auto parsed = json::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!parsed || !parsed->is_object()) return std::unexpected(foreign);
  const auto list = parsed->find("drafts");
  if (list == parsed->end() || !list->is_array()) return std::unexpected(foreign);
  std::vector<KeptDraft> drafts;
  for (const auto& entry : *list) {
    auto draft = readKeptDraft(entry);
    if (!draft) return std::unexpected(foreign);
    drafts.push_back(std::move(*draft));
  }
  return drafts;
}

std::expected<void, QString> KeptDrafts::write(const std::vector<KeptDraft>& drafts) const {
  if (drafts.empty()) {
    if (!QFile::exists(path_) || QFile::remove(path_)) return {};
    return std::unexpected(QStringLiteral("could not remove ") + path_);
  }
  nlohmann::json list = nlohmann::json::array();
  for (const KeptDraft& draft : drafts) {
    nlohmann::json entry{{"server", draft.server.toStdString()},
                         {"workspace", draft.workspace.toStdString()},
                         {"slug", draft.slug.toStdString()},
                         {"text", draft.text.toStdString()}};
    if (draft.baseVersion) entry["baseVersion"] = *draft.baseVersion;
    list.push_back(std::move(entry));
  }
  const std::string text =
      nlohmann::json{{"drafts", std::move(list)}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // What the user was writing: theirs alone to read.
  return files::writeAtomically(path_, QByteArray::fromStdString(text), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

std::optional<KeptDraft> KeptDrafts::find(const QString& server, const QString& workspace, const QString& slug) const {
  const auto drafts = read();
  if (!drafts) return std::nullopt;
  for (const KeptDraft& draft : *drafts) {
    if (isKeptFor(draft, server, workspace, slug)) return draft;
  }
  return std::nullopt;
}

std::expected<void, QString> KeptDrafts::keep(const KeptDraft& draft) const {
  auto drafts = read();
  if (!drafts) {
    // Not written over: what it holds may be someone's, so it moves aside first.
    const QString aside = path_ + QStringLiteral(".bad-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    if (!QFile::rename(path_, aside)) return std::unexpected(drafts.error());
    drafts = std::vector<KeptDraft>{};
  }
  std::erase_if(*drafts, [&](const KeptDraft& kept) { return isKeptFor(kept, draft.server, draft.workspace, draft.slug); });
  drafts->push_back(draft);
  return write(*drafts);
}

std::expected<void, QString> KeptDrafts::forget(const QString& server, const QString& workspace, const QString& slug) const {
  auto drafts = read();
  if (!drafts) return std::unexpected(drafts.error());
  const auto gone =
      std::erase_if(*drafts, [&](const KeptDraft& kept) { return isKeptFor(kept, server, workspace, slug); });
  if (gone == 0) return {};
  return write(*drafts);
}

}  // namespace velmora::kit::wiki
