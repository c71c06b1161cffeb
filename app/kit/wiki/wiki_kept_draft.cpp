// An edit kept when the app had to end without asking, offered when its page opens again, or
// as a new note when the server no longer has its page.
#include <algorithm>

#include "kit/api/scrub.hpp"
#include "kit/wiki/log.hpp"
#include "kit/wiki/wiki_model.hpp"

namespace velmora::kit::wiki {

QString WikiModel::serverKey() const {
  const QUrl server = server_ ? server_() : QUrl();
  return server.toString(QUrl::FullyEncoded | QUrl::StripTrailingSlash);
}

// Reads the file afresh on each call and brings the slugs and the problem shown to the user in
// line with it. The reading returned still holds drafts of other servers and workspaces, so a
// caller must filter it.
KeptDraftsReading WikiModel::readKept() {
  if (!options_.drafts) return {};
  KeptDraftsReading reading = options_.drafts->file.read();
  const QString server = serverKey();
  QStringList slugs;
  for (const KeptDraft& draft : reading.drafts) {
    if (draft.server == server && draft.workspace == options_.drafts->workspace) slugs << draft.slug;
  }
  // The signal goes out only on a real change, and after both fields are set, so whoever listens
  // reads matching values.
  if (slugs != keptSlugs_ || reading.problem != keptProblem_) {
    keptSlugs_ = std::move(slugs);
    keptProblem_ = reading.problem;
    emit keptChanged();
  }
  return reading;
}

// Only the key counts here, so a draft with empty text will do. A failure is logged and not
// returned; the file is read again either way, so the list shows what is really left.
void WikiModel::forgetKept(const KeptDraft& draft) {
  if (!options_.drafts) return;
  if (const auto forgotten = options_.drafts->file.forget(draft.server, draft.workspace, draft.slug); !forgotten) {
    qCWarning(lcWiki, "the kept edit of %s could not be removed: %s", qUtf8Printable(api::Scrub::text(draft.slug)),
              qUtf8Printable(forgotten.error()));
  }
  readKept();
}

// Chooses the draft to offer for the selected page but does not announce it: the caller emits the
// signal.
void WikiModel::lookForKeptDraft(bool pageGone) {
  kept_.reset();
  keptPageGone_ = false;
  if (!options_.drafts) return;
  KeptDraftsReading reading = readKept();
  const bool loaded = page_.isLoaded();
  // A page that failed to load for another reason than being gone offers nothing, as its current
  // text is unknown.
  if (!selectedSlug_ || (!loaded && !pageGone)) return;
  const QString slug = loaded ? page_.value->slug : *selectedSlug_;
  const QString server = serverKey();
  const auto kept = std::ranges::find_if(
      reading.drafts, [&](const KeptDraft& draft) { return isKeptFor(draft, server, options_.drafts->workspace, slug); });
  if (kept == reading.drafts.end()) return;
  if (loaded && kept->text == page_.value->markdown) {
    // The page says it already: nothing is left to offer.
    forgetKept(*kept);
    return;
  }
  // The reading is a local copy, so its draft can be moved out.
  kept_ = std::move(*kept);
  keptPageGone_ = pageGone;
}

QString WikiModel::keptDraftOffer() const {
  if (!kept_) return {};
  const QString kept = QStringLiteral("Your unsaved changes to this page were kept when Velmora closed");
  if (keptPageGone_) {
    return kept + QStringLiteral(", but the page is no longer on the server. Save them as a new note, or discard them.");
  }
  // With base 3 and page version 5 the text names both. With equal versions, or either unknown,
  // the plain sentence is enough.
  const std::optional<std::int64_t> base = kept_->baseVersion;
  const std::optional<std::int64_t> now = page_.isLoaded() ? page_.value->version : std::nullopt;
  if (!base || !now || *base == *now) return kept + u'.';
  return kept + QStringLiteral(". The page has changed since: they were made on version %1, and it is now at version %2.")
                    .arg(*base)
                    .arg(*now);
}

// The draft moves from offered to restored, but its entry stays in the file until it is saved or
// discarded.
void WikiModel::restoreKeptDraft() {
  if (!kept_ || keptPageGone_ || !page_.isLoaded() || editing_) return;
  std::optional<KeptDraft> kept = std::exchange(kept_, std::nullopt);
  QString text = kept->text;
  startEditing(std::move(text), std::move(kept));
}

void WikiModel::discardKeptDraft() {
  if (!kept_) return;
  keptPageGone_ = false;
  forgetKept(*std::exchange(kept_, std::nullopt));
  emit editChanged();
}

void WikiModel::dropRestoredDraft() {
  if (!restored_) return;
  forgetKept(*std::exchange(restored_, std::nullopt));
}

// False means only that the write failed. Without a draft store, an edit or a change there is
// nothing to write, and the answer is true.
bool WikiModel::keepDraft() {
  if (!options_.drafts || !editing_ || !isDirty()) return true;
  // A dirty draft implies a loaded page, so the value is there.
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
