/*
 * Runs the Wiki page: its page list, search, open page, edit and new notes. A user action changes
 * the fields, emits signals and starts a coroutine, which calls a road, waits, and stores the
 * answer or its error. After a wait, a coroutine checks that the model still lives before it
 * touches a member, and loads and searches also check that no newer request has replaced them. A
 * restored draft travels with its edit and leaves the file once it is saved or thrown away.
 */
#include "kit/wiki/wiki_model.hpp"

#include <QUrlQuery>

#include "kit/api/records/answer.hpp"
#include "kit/async/cancellable_sleep.hpp"
#include "kit/design/placeholder.hpp"

namespace velmora::kit::wiki {

namespace {

constexpr std::int64_t kWikiPageLimit = 200;
constexpr std::int64_t kWikiResultLimit = 25;

// Counts a task as running for as long as it lives; the count outlives the model.
class WikiTaskCount {
 public:
  // The count goes up here and down when the coroutine's frame is destroyed, so each early return
  // is covered without code of its own.
  explicit WikiTaskCount(std::shared_ptr<int> count) : count_(std::move(count)) { ++*count_; }
  ~WikiTaskCount() { --*count_; }
  // A copy would lower the count a second time without having raised it.
  WikiTaskCount(const WikiTaskCount&) = delete;
  WikiTaskCount& operator=(const WikiTaskCount&) = delete;

 private:
  std::shared_ptr<int> count_;
};

QVariantMap wikiPlaceholder(design::PlaceholderKind kind, const QString& title, const QString& message,
                            const QString& symbol, bool retry) {
  return {{QStringLiteral("shown"), true},    {QStringLiteral("kind"), static_cast<int>(kind)},
          {QStringLiteral("title"), title},   {QStringLiteral("message"), message},
          {QStringLiteral("symbol"), symbol}, {QStringLiteral("retry"), retry}};
}

// The other keys are missing here, so a reader must look at "shown" first.
QVariantMap wikiNoPlaceholder() { return {{QStringLiteral("shown"), false}}; }

// Takes in tabs and Unicode spaces such as the no-break space, but not line breaks, which are
// control characters.
bool isHorizontalBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

bool isAPIError(const api::Failure& failure, api::APIError::Kind kind) {
  const auto* error = std::get_if<api::APIError>(&failure);
  return error && error->kind() == kind;
}

}  // namespace

// Stops at the first character that is not a blank, line breaks included: "\t plan \n" becomes
// "plan \n", since the newline shields the space before it. Text of blanks alone ends with start
// equal to end and gives an empty string.
QString trimHorizontal(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && isHorizontalBlank(text[start])) ++start;
  while (end > start && isHorizontalBlank(text[end - 1])) --end;
  return text.sliced(start, end - start);
}

// The projects are built from the member roads_, as the parameter has been moved from by then.
// That needs roads_ declared before projects_, because members are initialised in order of
// declaration.
WikiModel::WikiModel(WikiRoads roads, std::function<QUrl()> server, WikiOptions options, QObject* parent)
    : QObject(parent),
      roads_(std::move(roads)),
      server_(std::move(server)),
      options_(options),
      projects_(roads_.projects) {
  // The detail placeholder depends on the list's state as well as the page's, so a change in
  // either announces it.
  connect(this, &WikiModel::pageChanged, this, &WikiModel::detailPlaceholderChanged);
  connect(this, &WikiModel::listChanged, this, &WikiModel::detailPlaceholderChanged);
}

// Coroutines still waiting hold a sign of this lifetime, and on waking they find it ended and
// return before using the model.
WikiModel::~WikiModel() { lifetime_.end(); }

// A chosen result belongs to the old results, so it is cleared with them. The search starts last
// because it reads the new query.
void WikiModel::setQuery(const QString& query) {
  if (query == query_) return;
  const bool hadChosenResult = selectedResultUrl_.has_value();
  query_ = query;
  selectedResultUrl_.reset();
  emit queryChanged();
  emit listChanged();
  if (hadChosenResult) emit selectionChanged();
  search();
}

bool WikiModel::showsResults() const { return !trimHorizontal(query_).isEmpty(); }

void WikiModel::setProject(const QString& project) {
  if (project == project_) return;
  project_ = project;
  emit projectChanged();
  emit listChanged();
  search();
}

void WikiModel::setDraft(const QString& draft) {
  if (draft == draft_) return;
  draft_ = draft;
  emit draftChanged();
}

// This does not look at editing_. Opening another page leaves the old text in draft_, so callers
// such as open() and keepDraft() test editing_ first.
bool WikiModel::isDirty() const { return page_.isLoaded() && draft_ != page_.value->markdown; }

QVariantMap WikiModel::listPlaceholder() const {
  using design::PlaceholderKind;
  if (showsResults()) {
    switch (results_.state) {
      // Idle is shown as loading because setQuery() announces the list before search() has set the
      // new state.
      case LoadState::Idle:
      case LoadState::Loading:
        return wikiPlaceholder(PlaceholderKind::Loading, QStringLiteral("Searching\u2026"), {}, QStringLiteral("inbox"), false);
      case LoadState::Failed:
        return wikiPlaceholder(PlaceholderKind::Error, QStringLiteral("Search failed"), results_.message,
                               QStringLiteral("inbox"), true);
      case LoadState::Loaded:
        if (!results_.value->empty()) return wikiNoPlaceholder();
        return wikiPlaceholder(PlaceholderKind::Empty, QStringLiteral("No matches"),
                               project_.isEmpty() ? QString() : QStringLiteral("Only in ") + project_ + u'.',
                               QStringLiteral("search"), false);
    }
  }
  switch (pages_.state) {
    // Pages are idle until appear() asks for them, so this too is shown as loading.
    case LoadState::Idle:
    case LoadState::Loading:
      return wikiPlaceholder(PlaceholderKind::Loading, QStringLiteral("Loading pages\u2026"), {}, QStringLiteral("inbox"),
                             false);
    case LoadState::Failed:
      return wikiPlaceholder(PlaceholderKind::Error, QStringLiteral("Could not load pages"), pages_.message,
                             QStringLiteral("inbox"), true);
    case LoadState::Loaded:
      if (!pages_.value->empty()) return wikiNoPlaceholder();
      return wikiPlaceholder(PlaceholderKind::Empty, QStringLiteral("No pages yet"), QStringLiteral("Write a note with Ctrl+N."),
                             QStringLiteral("book"), false);
  }
  // The cases above all return, so only a value outside the enum gets here.
  return wikiNoPlaceholder();
}

QVariantMap WikiModel::detailPlaceholder() const {
  using design::PlaceholderKind;
  switch (page_.state) {
    case LoadState::Idle:
      // Beside a list that failed to load there is nothing to pick: the list's error and its
      // Try Again stand alone.
      if ((showsResults() ? results_.state : pages_.state) == LoadState::Failed) return wikiNoPlaceholder();
      return wikiPlaceholder(PlaceholderKind::Empty, QStringLiteral("Pick a page"), QStringLiteral("Or search with Ctrl+K."),
                             QStringLiteral("doc"), false);
    case LoadState::Loading:
      return wikiPlaceholder(PlaceholderKind::Loading, QStringLiteral("Opening\u2026"), {}, QStringLiteral("inbox"), false);
    case LoadState::Failed:
      return wikiPlaceholder(PlaceholderKind::Error, QStringLiteral("Could not open the page"), page_.message,
                             QStringLiteral("inbox"), true);
    case LoadState::Loaded:
      break;
  }
  return wikiNoPlaceholder();
}

// A result chosen by hand comes first. Otherwise the highlight falls on the first result that
// names the open page.
QString WikiModel::selectedResultUrl() const {
  if (selectedResultUrl_) return *selectedResultUrl_;
  // Without a selected page, an empty slug would equal that of any result naming no page, so this
  // case has to leave first.
  if (!selectedSlug_ || !results_.isLoaded()) return {};
  for (const auto& result : *results_.value) {
    if (result.slug() == selectedSlug_) return result.url;
  }
  return {};
}

QString WikiModel::pageSlug() const { return page_.isLoaded() ? page_.value->slug : QString(); }
QString WikiModel::pageTitle() const { return page_.isLoaded() ? page_.value->displayTitle() : QString(); }
QString WikiModel::pageKind() const { return page_.isLoaded() ? pageKindWord(page_.value->entityType) : QString(); }

QString WikiModel::pageDetail() const {
  if (!page_.isLoaded() || !page_.value->version) return {};
  return QStringLiteral("version ") + QString::number(*page_.value->version);
}

QString WikiModel::pageMarkdown() const { return page_.isLoaded() ? page_.value->markdown : QString(); }

QStringList WikiModel::pageBacklinks() const {
  if (!page_.isLoaded()) return {};
  return QStringList(page_.value->backlinks.begin(), page_.value->backlinks.end());
}

// May run each time the page is shown. The list loads only from idle, so a loaded list is not
// fetched again and a failed one waits for a retry; the projects and kept drafts are asked for
// each time.
void WikiModel::appear() {
  if (pages_.state == LoadState::Idle) loadPages();
  if (selectedResultUrl_) {
    selectedResultUrl_.reset();
    emit selectionChanged();
  }
  projects_.load();
  readKept();
}

void WikiModel::setPages(Load<std::vector<api::PageSummary>> pages) {
  // Noted before the move. The rows are rebuilt only for a loaded answer, so the previous ones
  // stay in pageItems_ during a reload or after a failure.
  const bool rows = pages.isLoaded();
  pages_ = std::move(pages);
  if (rows) pageItems_ = wiki::pageItems(*pages_.value);
  emit pagesChanged();
  emit listChanged();
}

void WikiModel::setResults(Load<std::vector<api::SearchResult>> results) {
  const bool rows = results.isLoaded();
  results_ = std::move(results);
  if (rows) resultItems_ = wiki::resultItems(*results_.value);
  emit resultsChanged();
  emit listChanged();
  // The highlighted result is worked out from the results, so new results can change it without
  // any click.
  emit selectionChanged();
}

// The number goes up with each load. If load 1 answers after load 2 has begun, it finds 2 in the
// member and drops its answer.
void WikiModel::loadPages() {
  setPages(Load<std::vector<api::PageSummary>>::loading());
  loadPagesTask(++pagesGeneration_, restart(pagesCancel_));
}

async::CancelToken WikiModel::restart(std::optional<async::CancelToken>& slot) {
  // An abandoned request would hold one of the few connections to the server until it
  // timed out, and every page's requests would queue behind it.
  if (slot) slot->cancel();
  // The slot keeps the token for the next call to cancel, and it comes from the lifetime, so the
  // end of the model reaches it too.
  slot = lifetime_.token();
  return *slot;
}

// The latest request wins: an earlier one is cancelled, and its answer dropped.
QCoro::Task<> WikiModel::loadPagesTask(std::uint64_t generation, async::CancelToken cancel) {
  // Taken before the first wait, because afterwards the model, and lifetime_ with it, may be gone.
  const async::Alive alive = lifetime_.alive();
  const WikiTaskCount counted(running_);
  api::ApiOperation<std::vector<api::PageSummary>> operation = [cancel](api::APIClient client) {
    return client.pages(kWikiPageLimit, cancel);
  };
  auto loading = roads_.pages(std::move(operation));
  auto pages = co_await std::move(loading);
  // The test for life comes first: the generation is a member and cannot be read from a destroyed
  // model.
  if (!alive || generation != pagesGeneration_) co_return;
  if (pages) {
    setPages(Load<std::vector<api::PageSummary>>::loaded(std::move(*pages)));
  } else {
    setPages(Load<std::vector<api::PageSummary>>::failed(api::description(pages.error())));
  }
}

// The running search is cancelled before the text is looked at, so clearing the field stops it as
// well.
void WikiModel::search() {
  const async::CancelToken cancel = restart(searchCancel_);
  const QString text = trimHorizontal(query_);
  if (text.isEmpty()) {
    setResults(Load<std::vector<api::SearchResult>>::idle());
    return;
  }
  setResults(Load<std::vector<api::SearchResult>>::loading());
  // The task gets its own copies, so its request matches what was asked even if the fields change
  // during the delay.
  searchTask(text, project_, cancel);
}

// Waits for quiet, then asks; a newer search or a cleared field cancels it at any point.
QCoro::Task<> WikiModel::searchTask(QString text, QString project, async::CancelToken cancel) {
  const async::Alive alive = lifetime_.alive();
  const WikiTaskCount counted(running_);
  // Each keystroke restarts this wait. Typing "p", "pl", "pla" within the delay cancels the first
  // two searches, and only "pla" reaches the server.
  auto waiting = async::sleepUnlessCancelled(options_.searchDelay, cancel);
  const bool quiet = co_await std::move(waiting);
  if (!alive || !quiet || cancel.isCancelled()) co_return;
  api::ApiOperation<std::vector<api::SearchResult>> operation = [text, project, cancel](api::APIClient client) {
    // An empty project is passed as no filter at all, not as a project with an empty name.
    return client.search(text, project.isEmpty() ? std::nullopt : std::optional<QString>(project), kWikiResultLimit,
                         cancel);
  };
  auto searching = roads_.search(std::move(operation));
  auto results = co_await std::move(searching);
  // Tested again, since a newer search may have begun while the server was answering.
  if (!alive || cancel.isCancelled()) co_return;
  if (results) {
    setResults(Load<std::vector<api::SearchResult>>::loaded(std::move(*results)));
  } else {
    setResults(Load<std::vector<api::SearchResult>>::failed(api::description(results.error())));
  }
}

void WikiModel::setEditing(bool editing) {
  if (editing_ == editing) return;
  editing_ = editing;
  emit editChanged();
}

// Moves to a page unless that would lose an edit. Opening the same page without an edit loads it
// again, which is how retrying works.
void WikiModel::open(const QString& slug) {
  const bool other = selectedSlug_ != slug;
  // Loading the page under an open edit would drop the restored draft and could change the text it
  // is compared with.
  if (!other && editing_) return;
  // The wish is parked and the edit stays. discardAndOpenPending() or keepEditing() then settles
  // it by the user's answer.
  if (editing_ && other && isDirty()) {
    pendingOpen_ = slug;
    emit editChanged();
    return;
  }
  if (editing_ && other) editing_ = false;
  // A reload of the same page keeps its notice and error, which still apply to it.
  if (other) {
    notice_.reset();
    saveError_.reset();
  }
  // These belong to the page being left. Only memory is cleared: the entry in the file stays, and
  // lookForKeptDraft() finds it again when its page opens.
  kept_.reset();
  keptPageGone_ = false;
  restored_.reset();
  selectedSlug_ = slug;
  page_ = Load<api::Page>::loading();
  emit editChanged();
  emit selectionChanged();
  emit pageChanged();
  emit draftChanged();
  // Started after the fields and signals, because a road may answer at once, and a loading state
  // set afterwards would hide its answer.
  openTask(slug, ++openGeneration_, restart(openCancel_));
}

// The answer counts only while it is for the page asked for last; an earlier one is cancelled.
QCoro::Task<> WikiModel::openTask(QString slug, std::uint64_t generation, async::CancelToken cancel) {
  const async::Alive alive = lifetime_.alive();
  const WikiTaskCount counted(running_);
  api::ApiOperation<api::Page> operation = [slug, cancel](api::APIClient client) { return client.page(slug, cancel); };
  auto opening = roads_.page(std::move(operation));
  auto page = co_await std::move(opening);
  if (!alive || generation != openGeneration_ || selectedSlug_ != slug) co_return;
  // Deleted or renamed on the server: an edit kept of it is still offered.
  const bool gone = !page && isAPIError(page.error(), api::APIError::Kind::NotFound);
  page_ = page ? Load<api::Page>::loaded(std::move(*page)) : Load<api::Page>::failed(api::description(page.error()));
  // Has to follow the new page_, whose slug and text it reads, and come before the signals, so
  // that listeners see the page together with its offer.
  lookForKeptDraft(gone);
  emit pageChanged();
  emit draftChanged();
  if (kept_) emit editChanged();
}

void WikiModel::retryOpen() {
  if (selectedSlug_) open(*selectedSlug_);
}

// An address not among the loaded results is ignored. One that names a wiki page opens it; any
// other is only marked as chosen, and the open page stays.
void WikiModel::selectResult(const QString& url) {
  if (!results_.isLoaded()) return;
  const auto& results = *results_.value;
  const auto found = std::ranges::find(results, url, &api::SearchResult::url);
  if (found == results.end()) return;
  if (const std::optional<QString> slug = found->slug()) {
    // A result marked earlier would otherwise hide the highlight that follows the open page.
    selectedResultUrl_.reset();
    emit selectionChanged();
    open(*slug);
    return;
  }
  selectedResultUrl_ = url;
  emit selectionChanged();
}

void WikiModel::discardAndOpenPending() {
  if (!pendingOpen_) return;
  // Copied out first, because the reset destroys the stored string while open() still needs it.
  const QString slug = *pendingOpen_;
  pendingOpen_.reset();
  dropRestoredDraft();
  // Must be off before open() is called, or the dirty draft would have the same wish parked again.
  editing_ = false;
  emit editChanged();
  open(slug);
}

void WikiModel::keepEditing() {
  if (!pendingOpen_) return;
  pendingOpen_.reset();
  emit editChanged();
}

// No restored draft goes along, so a save is checked against the version that was loaded.
void WikiModel::beginEdit() {
  if (page_.isLoaded()) startEditing(page_.value->markdown, std::nullopt);
}

// Shared by a new edit and a restored one. Passing no restored draft clears any former one, so a
// later save cannot take its base version.
void WikiModel::startEditing(QString text, std::optional<KeptDraft> restored) {
  draft_ = std::move(text);
  restored_ = std::move(restored);
  editing_ = true;
  notice_.reset();
  saveError_.reset();
  emit draftChanged();
  emit editChanged();
}

void WikiModel::cancelEdit() {
  // The page asked first when the draft held changes: a restored one goes with them.
  if (editing_) dropRestoredDraft();
  setEditing(false);
}

// Only the question goes away; the draft and the edit stay as they were.
void WikiModel::dismissConflict() {
  if (!conflict_) return;
  conflict_.reset();
  emit editChanged();
}

void WikiModel::save(bool overwrite) {
  if (!page_.isLoaded()) return;
  saving_ = true;
  saveError_.reset();
  emit editChanged();
  // The page and the draft are copied for the task, so typing during the save does not change what
  // is sent.
  api::Page base = *page_.value;
  // A restored edit is checked against the version it began from: a page changed since
  // meets the conflict question instead of being written over.
  if (restored_) base.version = restored_->baseVersion;
  saveTask(std::move(base), draft_, overwrite, restored_);
}

// Saves in up to two steps: with overwrite it first reads the current version, then it writes.
// Both outcomes end with saving_ off and a signal, unless the model has gone.
QCoro::Task<> WikiModel::saveTask(api::Page base, QString draft, bool overwrite, std::optional<KeptDraft> restored) {
  const async::Alive alive = lifetime_.alive();
  const WikiTaskCount counted(running_);
  // The token is not put in a slot, so opening another page or searching does not cancel a save
  // under way.
  const async::CancelToken cancel = lifetime_.token();
  std::optional<std::int64_t> baseVersion = base.version;
  std::optional<api::Failure> failure;
  // If the edit began at 3 and the server is at 5, the write goes out with 5. When this read
  // fails, nothing is written and its error is reported.
  if (overwrite) {
    // The write replaces whatever the server holds now.
    api::ApiOperation<api::Page> reread = [slug = base.slug, cancel](api::APIClient client) {
      return client.page(slug, cancel);
    };
    auto rereading = roads_.page(std::move(reread));
    auto current = co_await std::move(rereading);
    if (!alive) co_return;
    if (current) {
      baseVersion = current->version;
    } else {
      failure = current.error();
    }
  }
  std::optional<api::Page> stored;
  if (!failure) {
    api::ApiOperation<api::Page> write = [slug = base.slug, draft, baseVersion, cancel](api::APIClient client) {
      return client.savePage(slug, draft, baseVersion, std::nullopt, cancel);
    };
    auto saving = roads_.page(std::move(write));
    auto saved = co_await std::move(saving);
    if (!alive) co_return;
    if (saved) {
      stored = std::move(*saved);
    } else {
      failure = saved.error();
    }
  }
  // The edit and its draft are left untouched, so the user can try again. A conflict is held apart
  // from other errors because it asks for a choice.
  if (failure) {
    if (isAPIError(*failure, api::APIError::Kind::Conflict)) {
      conflict_ = api::description(*failure);
    } else {
      saveError_ = api::description(*failure);
    }
    saving_ = false;
    emit editChanged();
    co_return;
  }
  // The text is on the server now, so its entry goes even if the user has moved to another page.
  if (restored) {
    forgetKept(*restored);
    // The user may have restored a different draft during the wait, and that one must stay.
    if (restored_ == restored) restored_.reset();
  }
  // A save that lands after another page was opened leaves that page on screen.
  if (selectedSlug_ == base.slug) {
    // Without a failure, stored has a value. The number and the notice are made from it before it
    // is moved into page_.
    const QString number = QString::number(stored->version.value_or(0));
    QString notice = QStringLiteral("Saved version ") + number + u'.';
    // The server returns the text it stored, so any difference from what was sent shows up here.
    if (stored->markdown != draft) notice += QStringLiteral(" The server redacted part of the text.");
    page_ = Load<api::Page>::loaded(std::move(*stored));
    editing_ = false;
    conflict_.reset();
    notice_ = std::move(notice);
    emit pageChanged();
    emit draftChanged();
  }
  // A saved page can change its row, so a loaded list is fetched again; one that is loading or has
  // failed is left alone.
  if (pages_.isLoaded()) loadPages();
  saving_ = false;
  emit editChanged();
}

// Gives up the local edit, its kept entry included, for the server's text. The edit has to end
// first, because open() ignores the current page while it is being edited.
void WikiModel::loadTheirs() {
  dropRestoredDraft();
  conflict_.reset();
  editing_ = false;
  emit editChanged();
  if (selectedSlug_) open(*selectedSlug_);
}

// Gives the error's text, or nothing on success.
QCoro::Task<std::optional<QString>> WikiModel::createNote(QString title, QString project, QString body) {
  const async::Alive alive = lifetime_.alive();
  const WikiTaskCount counted(running_);
  const async::CancelToken cancel = lifetime_.token();
  api::ApiOperation<api::NoteResult> operation = [title, project, body, cancel](api::APIClient client) {
    return client.createNote(body, title, project.isEmpty() ? std::nullopt : std::optional<QString>(project),
                             std::nullopt, cancel);
  };
  auto creating = roads_.note(std::move(operation));
  auto note = co_await std::move(creating);
  // The error is returned before the test for life because this path touches no member.
  if (!note) co_return api::description(note.error());
  // The note was created even though the model has gone, so this still counts as success.
  if (!alive) co_return std::nullopt;
  loadPages();
  open(note->slug());
  // Set after open(), which clears the notice when it moves to another page.
  notice_ = note->unchanged.value_or(false) ? QStringLiteral("That note already exists.") : QStringLiteral("Note saved.");
  emit editChanged();
  co_return std::nullopt;
}

// Returns a number at once, and noteFinished later carries the same number, so a caller can tell
// its own outcome from that of another note.
int WikiModel::submitNote(const QString& title, const QString& project, const QString& body, const QString& keptSlug) {
  const int ticket = ++nextTicket_;
  noteTask(ticket, title, project, body, keptSlug);
  return ticket;
}

QCoro::Task<> WikiModel::noteTask(int ticket, QString title, QString project, QString body, QString keptSlug) {
  const async::Alive alive = lifetime_.alive();
  auto creating = createNote(std::move(title), std::move(project), std::move(body));
  const std::optional<QString> error = co_await std::move(creating);
  if (!alive) co_return;
  // The kept edit lives on in the note.
  if (!error && !keptSlug.isEmpty() && options_.drafts) {
    forgetKept({serverKey(), options_.drafts->workspace, keptSlug, {}, std::nullopt});
  }
  // From the event loop: a service that answers at once (canned answers) would otherwise
  // announce the outcome before the caller holds its ticket, and the sheet would wait forever.
  QMetaObject::invokeMethod(
      this, [this, ticket, text = error.value_or(QString())] { emit noteFinished(ticket, text); }, Qt::QueuedConnection);
}

// Builds the page's address in the browser under the server's own path, or an empty one when the
// server has no scheme or host.
QUrl WikiModel::webURL(const QString& slug) const {
  QUrl url = server_ ? server_() : QUrl();
  if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return {};
  QString path = url.path();
  // Without the slash, "/app" would become "/appwiki.html"; with it the result is
  // "/app/wiki.html".
  if (!path.endsWith(u'/')) path += u'/';
  url.setPath(path + QStringLiteral("wiki.html"));
  QUrlQuery query;
  // QUrlQuery takes a percent sign with two hex digits as already encoded. Writing each percent as
  // %25 makes a slug such as "a%20b" arrive as those characters and not as "a b".
  query.addQueryItem(QStringLiteral("slug"), QString(slug).replace(u'%', QStringLiteral("%25")));
  url.setQuery(query);
  url.setFragment({});
  return url;
}

}  // namespace velmora::kit::wiki
