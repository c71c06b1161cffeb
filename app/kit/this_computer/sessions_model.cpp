/*
 * Loads the session list by running a dry-run sync, builds its rows on a worker thread, and runs
 * the CLI again to show the selected session's transcript. Both jobs are coroutines that resume on
 * the main thread and check that the model still lives before they touch it. A successful load
 * replaces the rows, then the summaries, names and filtered view derived from them; a failed one
 * changes only the load state. Selection is kept by id, not by pointer, so it survives a
 * replacement of the rows.
 */
#include "kit/this_computer/sessions_model.hpp"

#include <QDir>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <map>

#include "kit/api/scrub.hpp"
#include "kit/cli/cli_output.hpp"
#include "kit/events/app_events.hpp"
#include "kit/platform/url_opener.hpp"
#include "kit/program/program.hpp"
#include "kit/sync_seam/sync_control.hpp"
#include "kit/synced_sessions/repo_name.hpp"
#include "kit/synced_sessions/session_file_index.hpp"
#include "kit/synced_sessions/session_file_meta.hpp"
#include "kit/this_computer/session_cells.hpp"

namespace velmora::kit::this_computer {

namespace {

constexpr qint64 kSessionsMetaWindow = 65'536;

// Off the main thread: only the copies it is given.
std::vector<sessions::SessionRow> buildSessionRows(const cli::SyncReport& report, const sessions::SessionLedger& ledger,
                                                   const std::map<QString, QString>& errors, const QString& home) {
  const QDir folder(home);
  const auto index = sessions::SessionFileIndex::scan(folder.filePath(QStringLiteral(".claude/projects")),
                                                      folder.filePath(QStringLiteral(".codex/sessions")));
  const auto meta = [](const QString& path) {
    return sessions::SessionFileMeta::read(path, kSessionsMetaWindow, kSessionsMetaWindow);
  };
  return sessions::SessionRow::rows(report, ledger, index, meta, home, &sessions::RepoName::hasGitEntry, errors);
}

}  // namespace

SessionsModel::SessionsModel(sync::SyncControl& sync, events::AppEvents& events, platform::UrlOpener& opener,
                             SessionsOptions options, QObject* parent)
    : QObject(parent), sync_(sync), opener_(opener), options_(std::move(options)) {
  // Queued, as a notification centre delivers: a sync's end is handled after its own work.
  const auto follow = [this] {
    // Announcements start nothing until the first reload() has been asked for; after that they
    // also retry a failed load.
    if (load_ != LoadKind::Idle) reload();
  };
  connect(&events, &events::AppEvents::synced, this, follow, Qt::QueuedConnection);
  connect(&events, &events::AppEvents::projectsChanged, this, follow, Qt::QueuedConnection);
  connect(&sync_, &sync::SyncControl::syncStateChanged, this, &SessionsModel::syncingChanged);
  // The opted-in roots may arrive after a load (the first reading at start, a sync's end).
  connect(&sync_, &sync::SyncControl::projectsUpdated, this, [this] {
    // Before the first successful load there are no report sessions to summarise.
    if (loadedAt_) summariseRepos();
  });
}

// The report's sessions are kept from the last load, so newly opted-in roots can be applied
// without another dry run. An unchanged result emits nothing.
void SessionsModel::summariseRepos() {
  std::vector<QString> allowed;
  for (const auto& project : sync_.projects()) allowed.push_back(project.path);
  auto repos = sessions::RepoSummary::summarise(reportSessions_, allowed, options_.home);
  if (repos == repos_) return;
  repos_ = std::move(repos);
  emit reposChanged();
}

bool SessionsModel::syncing() const { return sync_.state().isSyncing(); }

// Suspended coroutines see the ended lifetime when they resume and return before using any member.
SessionsModel::~SessionsModel() { lifetime_.end(); }

void SessionsModel::reload() {
  if (load_ == LoadKind::Loading) {
    // This is a flag, not a count: three requests during one load still lead to a single further
    // load.
    reloadAgain_ = true;
    return;
  }
  setLoad(LoadKind::Loading);
  runLoad();
}

QCoro::Task<> SessionsModel::runLoad() {
  // Taken before the first suspension, because the model may be destroyed while the program runs.
  const async::Alive alive = lifetime_.alive();
  auto running = sync_.program().run(
      {QStringLiteral("--json"), QStringLiteral("logs"), QStringLiteral("sync"), QStringLiteral("--dry-run")}, {},
      std::make_shared<cli::CLIProcess>(), true);
  const program::RunOutcome outcome = co_await std::move(running);
  if (!alive) co_return;

  // Stays empty on each failure path, which leaves the previous rows and their load time in place.
  std::optional<cli::SyncReport> report;
  if (!outcome) {
    setLoad(LoadKind::Failed, api::Scrub::text(outcome.error()));
  } else if (!outcome->succeeded()) {
    setLoad(LoadKind::Failed, outcome->failureMessage());
  } else if (auto decoded = cli::CLIOutput::decodeResult<cli::SyncReport>(outcome->standardOutput)) {
    report = std::move(*decoded);
  } else {
    setLoad(LoadKind::Failed, unreadable);
  }

  if (report) {
    // QtConcurrent::run stores copies of its arguments, so the worker shares nothing with the main
    // thread, and the report here can still give up its sessions afterwards.
    auto building = QtConcurrent::run(buildSessionRows, *report, sync_.ledger(), sync_.failedFiles(), options_.home);
    std::vector<sessions::SessionRow> built = co_await std::move(building);
    if (!alive) co_return;
    rows_ = std::move(built);
    reportSessions_ = std::move(report->sessions);
    summariseRepos();
    // Must be set before refilter(), whose filteredChanged signal makes the subtitle read this
    // time.
    loadedAt_ = QDateTime::currentDateTime();
    projectNames_ = this_computer::projectNames(rows_);
    // The filtered view still holds positions in the old rows, which may lie past the end of a
    // shorter new list, so they are computed afresh.
    refilter();
    emit rowsChanged();
    // The selected id is the same, but its row may have new values or be gone.
    emit selectedChanged();
    setLoad(LoadKind::Loaded);
    // Picks from the filtered rows, so a session hidden by the filters is not chosen, and an
    // existing selection is left alone.
    if (!selection_ && options_.selectFirst && filteredRows_.rowCount() > 0) setSelection(filteredRows_.idAt(0));
  }

  // Reached after failures too. The state is no longer Loading by now, so reload() starts a run
  // instead of setting the flag again.
  if (reloadAgain_) {
    reloadAgain_ = false;
    reload();
  }
}

void SessionsModel::setLoad(LoadKind kind, const QString& error) {
  // A repeat of the same state and message emits nothing; two equal failures are still announced,
  // as Loading comes between them.
  if (load_ == kind && loadError_ == error) return;
  load_ = kind;
  loadError_ = error;
  emit loadChanged();
}

void SessionsModel::refilter() {
  // The view keeps the address of the member vector, which stays the same when a load assigns new
  // rows to it.
  filteredRows_.show(&rows_, filteredPositions(rows_, filter_));
  emit filteredChanged();
}

QString SessionsModel::subtitle() const {
  if (!loadedAt_) return {};
  return QStringLiteral("%1 of %2 sessions \u00b7 read %3")
      .arg(filteredCount())
      .arg(totalCount())
      .arg(QLocale::system().toString(loadedAt_->toLocalTime().time(), QLocale::ShortFormat));
}

void SessionsModel::setProjectFilter(const std::optional<QString>& project) {
  if (filter_.project == project) return;
  filter_.project = project;
  emit filtersChanged();
  refilter();
}

void SessionsModel::setProjectFilterText(const QString& project) {
  setProjectFilter(project.isEmpty() ? std::nullopt : std::optional<QString>(project));
}

void SessionsModel::setOptedInOnly(bool on) {
  if (filter_.optedInOnly == on) return;
  filter_.optedInOnly = on;
  emit filtersChanged();
  refilter();
}

void SessionsModel::setSearch(const QString& text) {
  if (filter_.search == text) return;
  filter_.search = text;
  emit filtersChanged();
  refilter();
}

void SessionsModel::setSelection(const std::optional<QString>& id) {
  // Selecting the same id again returns here, so its transcript is not read a second time.
  if (selection_ == id) return;
  selection_ = id;
  emit selectionChanged();
  emit selectedChanged();
  loadTranscript();
}

void SessionsModel::setSelectionText(const QString& id) {
  setSelection(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

const sessions::SessionRow* SessionsModel::rowWithId(const QString& id) const {
  for (const auto& row : rows_) {
    if (row.id() == id) return &row;
  }
  return nullptr;
}

const sessions::SessionRow* SessionsModel::selectedRow() const {
  return selection_ ? rowWithId(*selection_) : nullptr;
}

QVariantMap SessionsModel::selectedMap() const {
  const sessions::SessionRow* row = selectedRow();
  if (!row) return {};
  QStringList models;
  for (const QString& model : row->session.models) models.append(model);
  const SyncBadge badge = SyncBadge::of(*row);
  QVariantMap map{{QStringLiteral("rowId"), row->id()},
                  {QStringLiteral("repoName"), row->repoName},
                  {QStringLiteral("repo"), row->session.repo},
                  {QStringLiteral("branch"), row->branch.value_or(SessionCells::none)},
                  {QStringLiteral("lastActive"),
                   row->lastActivity ? SessionCells::dateTime(*row->lastActivity) : SessionCells::none},
                  {QStringLiteral("models"), models.isEmpty() ? SessionCells::none : models.join(QStringLiteral(", "))},
                  {QStringLiteral("usage"), SessionCells::usage(row->session)},
                  {QStringLiteral("badgeText"), badge.text},
                  {QStringLiteral("badgeLook"), static_cast<int>(badge.look)},
                  {QStringLiteral("badgeSymbol"), badge.symbol},
                  {QStringLiteral("badgeHelp"), badge.help},
                  {QStringLiteral("skipped"), row->session.status == u"skipped"},
                  {QStringLiteral("file"), row->file.value_or(QString())}};
  // A row has one status at a time, so the map gets "error" or "synced" or neither, never both;
  // readers must expect the keys to be missing.
  const auto status = row->status();
  if (const auto* failed = std::get_if<sessions::SessionRow::Failed>(&status))
    map.insert(QStringLiteral("error"), failed->message);
  if (const auto* synced = std::get_if<sessions::SessionRow::Synced>(&status))
    map.insert(QStringLiteral("synced"), SessionCells::dateTime(synced->at));
  return map;
}

void SessionsModel::setTranscript(Transcript transcript) {
  if (transcript_ == transcript) return;
  transcript_ = std::move(transcript);
  // The record is filled or cleared before the signal, so a listener finds it in step with the new
  // state.
  if (const auto* loaded = std::get_if<Loaded>(&transcript_)) {
    record_.setShow(loaded->show);
  } else if (record_.hasRecord() || record_.hasBody()) {
    record_.clear();
  }
  emit transcriptChanged();
}

SessionsModel::TranscriptKind SessionsModel::transcriptKind() const {
  // The variant's alternatives and the enum must keep the same order: index 2 is Loaded in both.
  return static_cast<TranscriptKind>(transcript_.index());
}

QString SessionsModel::transcriptError() const {
  const auto* failed = std::get_if<Failed>(&transcript_);
  return failed ? failed->message : QString();
}

void SessionsModel::loadTranscript() {
  const sessions::SessionRow* row = selectedRow();
  if (!row) {
    setTranscript(NoTranscript{});
    return;
  }
  // Without a file there is nothing to pass to the program, so the failure is set at once.
  if (!row->file) {
    setTranscript(Failed{needsShow});
    return;
  }
  setTranscript(LoadingTranscript{});
  runShow(row->id(), *row->file);
}

// The id and file are taken by value, because a load may replace the rows, and with them the
// strings, while this is suspended.
QCoro::Task<> SessionsModel::runShow(QString id, QString file) {
  const async::Alive alive = lifetime_.alive();
  auto running =
      sync_.program().run(sessions::SessionShow::arguments(file), {}, std::make_shared<cli::CLIProcess>(), true);
  const program::RunOutcome outcome = co_await std::move(running);
  // Drops a late answer: if s1 is still being read when s2 is selected, the result for s1 must not
  // overwrite that of s2.
  if (!alive || selection_ != id) co_return;
  if (!outcome) {
    setTranscript(Failed{api::Scrub::text(outcome.error())});
  } else if (!outcome->succeeded()) {
    setTranscript(Failed{cli::CLIOutput::isUnsupported(outcome->standardError) ? needsShow : outcome->failureMessage()});
  } else if (auto show = cli::CLIOutput::sessionShow(outcome->standardOutput)) {
    setTranscript(Loaded{std::move(*show)});
  } else {
    setTranscript(Failed{unreadable});
  }
}

void SessionsModel::syncSelected() {
  const sessions::SessionRow* row = selectedRow();
  if (!row || !row->file) return;
  sync_.syncNow({*row->file}, true);
}

void SessionsModel::syncRow(const QString& id) {
  // An id that no row has still becomes the selection, but then there is no selected row and
  // nothing is synced.
  setSelectionText(id);
  syncSelected();
}

QUrl SessionsModel::webURL(const QString& id) const {
  const sessions::SessionRow* row = rowWithId(id);
  return row ? row->webURL(sync_.program().serverURL()) : QUrl();
}

QString SessionsModel::fileOf(const QString& id) const {
  const sessions::SessionRow* row = rowWithId(id);
  return row ? row->file.value_or(QString()) : QString();
}

void SessionsModel::openOnWeb(const QString& id) {
  const QUrl url = webURL(id);
  // An unknown id gives an empty URL, whose scheme is empty, so it is ignored here as well.
  if (url.scheme() == u"https" || url.scheme() == u"http") opener_.openUrl(url);
}

void SessionsModel::reveal(const QString& id) {
  const QString file = fileOf(id);
  if (!file.isEmpty()) opener_.showInFileManager(file);
}

}  // namespace velmora::kit::this_computer
