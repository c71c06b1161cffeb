// An edit kept when the app had to end without asking, offered when its page opens again.
#include "kit/api/scrub.hpp"
#include "kit/wiki/log.hpp"
#include "kit/wiki/wiki_model.hpp"

namespace velmora::kit::wiki {

QString WikiModel::serverKey() const {
  const QUrl server = server_ ? server_() : QUrl();
  return server.toString(QUrl::FullyEncoded | QUrl::StripTrailingSlash);
}

void WikiModel::forgetKept(const KeptDraft& draft) {
  if (!options_.drafts) return;
  if (const auto forgotten = options_.drafts->file.forget(draft.server, draft.workspace, draft.slug); !forgotten) {
    qCWarning(lcWiki, "the kept edit of %s could not be removed: %s", qUtf8Printable(api::Scrub::text(draft.slug)),
              qUtf8Printable(forgotten.error()));
  }
}

void WikiModel::lookForKeptDraft() {
  kept_.reset();
  if (!options_.drafts || !page_.isLoaded()) return;
  const WikiDrafts& drafts = *options_.drafts;
  auto kept = drafts.file.find(serverKey(), drafts.workspace, page_.value->slug);
  if (!kept) return;
  if (kept->text == page_.value->markdown) {
    // The page says it already: nothing is left to offer.
    forgetKept(*kept);
    return;
  }
  kept_ = std::move(kept);
}

void WikiModel::restoreKeptDraft() {
  if (!kept_ || !page_.isLoaded() || editing_) return;
  std::optional<KeptDraft> kept = std::exchange(kept_, std::nullopt);
  QString text = kept->text;
  startEditing(std::move(text), std::move(kept));
}

void WikiModel::discardKeptDraft() {
  if (!kept_) return;
  forgetKept(*std::exchange(kept_, std::nullopt));
  emit editChanged();
}

void WikiModel::dropRestoredDraft() {
  if (!restored_) return;
  forgetKept(*std::exchange(restored_, std::nullopt));
}

bool WikiModel::keepDraft() {
  if (!options_.drafts || !editing_ || !isDirty()) return true;
  const api::Page& page = *page_.value;
  // A restored edit still began from the version it was first made on.
  const std::optional<std::int64_t> base = restored_ ? restored_->baseVersion : page.version;
  const auto kept = options_.drafts->file.keep({serverKey(), options_.drafts->workspace, page.slug, draft_, base});
  if (!kept) {
    qCWarning(lcWiki, "the unsaved edit of %s could not be kept: %s", qUtf8Printable(api::Scrub::text(page.slug)),
              qUtf8Printable(kept.error()));
    return false;
  }
  qCInfo(lcWiki, "the unsaved edit of %s was kept", qUtf8Printable(api::Scrub::text(page.slug)));
  return true;
}

}  // namespace velmora::kit::wiki
