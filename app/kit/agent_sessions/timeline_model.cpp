/*
 * Loads synced sessions page by page, for one project or for all, and the detail of the one
 * selected. A reload empties the list and drops the selection, then asks for the first page; an
 * answered page joins the day lines and leaves the cursor for the next. Requests are coroutines
 * that come back later, so each first checks that the model still lives; pages are then matched by
 * generation and filter, details by id, and answers no longer wanted are dropped.
 */
#include "kit/agent_sessions/timeline_model.hpp"

#include <QCoreApplication>
#include <QLocale>
#include <QTimeZone>
#include <QVariantMap>

#include "kit/api/failure.hpp"
#include "kit/text/grapheme_cut.hpp"

namespace velmora::kit::agent_sessions {

namespace {

// Sent with both the project and the list request, so the choices and the sessions cover the same
// kind.
const QString kTimelineKind = QStringLiteral("agent_log");

}  // namespace

TimelineModel::TimelineModel(QObject* parent)
    : QObject(parent), selectFirst_(QCoreApplication::arguments().contains(QStringLiteral("--select-first"))) {}

TimelineModel::TimelineModel(accounts::WorkspaceModel& workspace, bool selectFirst, QObject* parent)
    : QObject(parent), workspace_(&workspace), selectFirst_(selectFirst) {}

// Comes before the members go, since waiting requests hold a token and an alive mark taken from
// lifetime_.
TimelineModel::~TimelineModel() { lifetime_.end(); }

void TimelineModel::setWorkspace(accounts::WorkspaceModel* workspace) {
  // Set once: a later workspace or a null one is ignored.
  if (workspace_ || !workspace) return;
  workspace_ = workspace;
  emit workspaceChanged();
}

void TimelineModel::setProject(const QString& project) {
  if (project == project_) return;
  project_ = project;
  emit projectChanged();
  reload();
}

QString TimelineModel::subtitle() const { return project_.isEmpty() ? QStringLiteral("All projects") : project_; }

void TimelineModel::setSelection(std::optional<QString> id) {
  // Choosing the same id again asks for nothing, even after its detail failed.
  if (id == selection_) return;
  selection_ = std::move(id);
  emit selectionChanged();
  openSelected();
}

QVariantList TimelineModel::projectChoices() const {
  QVariantList choices;
  for (const auto& project : projects_) {
    QVariantMap choice;
    choice.insert(QStringLiteral("value"), project.project);
    choice.insert(QStringLiteral("text"), project.project + QStringLiteral("  (") + QString::number(project.sources) + u')');
    choices.append(choice);
  }
  return choices;
}

QUrl TimelineModel::webURL() const {
  // A server path of "/base/" becomes "/base/wiki.html", and "/" becomes "/wiki.html".
  QUrl url = workspace_ ? workspace_->serverURL() : QUrl();
  QString path = url.path();
  while (path.endsWith(u'/')) path.chop(1);
  url.setPath(path + QStringLiteral("/wiki.html"));
  // Names and values fully percent-encoded: a space or "&" in a project name stays inside its value.
  QString query = QStringLiteral("view=sessions");
  if (!project_.isEmpty()) query += QStringLiteral("&project=") + QString::fromLatin1(QUrl::toPercentEncoding(project_));
  url.setQuery(query, QUrl::StrictMode);
  return url;
}

void TimelineModel::start() {
  // reload() leaves Idle, so a second start does nothing.
  if (load_ != Load::Idle || !workspace_) return;
  loadProjects();
  reload();
}

void TimelineModel::reload() {
  load_ = Load::Loading;
  loadError_.clear();
  moreError_.reset();
  dayLines_.clear();
  // Without a cursor loadMore() does nothing until a first page has brought one.
  nextCursor_.reset();
  emit listChanged();
  setSelection(std::nullopt);
  fetch(std::nullopt);
}

void TimelineModel::loadMore() {
  if (!nextCursor_ || load_ == Load::Loading) return;
  load_ = Load::Loading;
  moreError_.reset();
  emit listChanged();
  fetch(nextCursor_);
}

void TimelineModel::openSelected() {
  const bool had = detail_ || detailError_;
  setDetail(std::nullopt);
  detailError_.reset();
  if (!selection_) {
    if (had) emit detailChanged();
    return;
  }
  detailLoading_ = true;
  emit detailChanged();
  fetchDetail(*selection_);
}

QCoro::Task<> TimelineModel::loadProjects() {
  // Taken before the wait: afterwards the model may be gone, so alive is checked before any member
  // is touched.
  const async::Alive alive = lifetime_.alive();
  const async::CancelToken cancel = lifetime_.token();
  auto asking = workspace_->call<std::vector<api::SourceProject>>(
      [cancel](api::APIClient client) { return client.sourceProjects(kTimelineKind, cancel); });
  auto answer = co_await std::move(asking);
  if (!alive) co_return;
  // A failure leaves no choices and shows no error; the list loads on its own.
  projects_ = answer ? std::move(*answer) : std::vector<api::SourceProject>{};
  emit projectsChanged();
}

QCoro::Task<> TimelineModel::fetch(std::optional<QString> cursor) {
  if (!workspace_) co_return;
  const async::Alive alive = lifetime_.alive();
  const async::CancelToken cancel = lifetime_.token();
  // Each request takes the next number: if a reload raises it from 4 to 5 while request 4 is under
  // way, that answer finds 4 != 5 and is dropped.
  const std::uint64_t generation = ++generation_;
  const QString filter = project_;
  auto asking = workspace_->call<api::SourcesPage>([cancel, filter, cursor](api::APIClient client) {
    return client.sources(kTimelineKind, filter, kPageSize, cursor, cancel);
  });
  auto answer = co_await std::move(asking);
  // A newer request (a reload, another filter, the next page) owns the list now.
  if (!alive || generation != generation_ || filter != project_) co_return;
  if (answer) {
    appendPage(std::move(*answer));
    co_return;
  }
  const QString message = api::description(answer.error());
  // A failed later page keeps the sessions shown and the cursor, so loadMore() can try again; a
  // failed first page fails the whole list.
  if (cursor) {
    moreError_ = message;
    load_ = Load::Loaded;
  } else {
    load_ = Load::Failed;
    loadError_ = message;
  }
  emit listChanged();
}

void TimelineModel::appendPage(api::SourcesPage page) {
  dayLines_.append(std::move(page.sources), QTimeZone::systemTimeZone(), QLocale());
  nextCursor_ = std::move(page.nextCursor);
  load_ = Load::Loaded;
  emit listChanged();
  // Runs for later pages too, but a selection already there is kept.
  if (!selection_ && selectFirst_ && !sources().empty()) setSelection(sources().front().id);
}

QCoro::Task<> TimelineModel::fetchDetail(QString id) {
  if (!workspace_) co_return;
  const async::Alive alive = lifetime_.alive();
  const async::CancelToken cancel = lifetime_.token();
  auto asking = workspace_->call<api::SourceDetail>([cancel, id](api::APIClient client) { return client.source(id, cancel); });
  auto answer = co_await std::move(asking);
  // Only the answer for the current selection shows, and only it ends the loading state.
  if (!alive || selection_ != id) co_return;
  if (answer) {
    setDetail(std::move(*answer));
  } else {
    detailError_ = api::description(answer.error());
  }
  detailLoading_ = false;
  emit detailChanged();
}

QString TimelineModel::headerTitle() const {
  if (!detail_) return {};
  // The project wins when present, even if empty; then the record's repo; then nothing.
  if (detail_->project) return *detail_->project;
  return detail_->sessionRecord() ? detail_->sessionRecord()->repo : QString();
}

QString TimelineModel::headerDetail() const {
  if (!hasRecord()) return {};
  const auto& record = *detail_->sessionRecord();
  QStringList parts{record.agent == u"codex" ? QStringLiteral("Codex") : QStringLiteral("Claude Code")};
  // Branch and models are left out when empty: branch main, models a and b and one turn read as
  // the agent's name, then "main · a, b · 1 turn".
  if (record.branch && !record.branch->isEmpty()) parts << *record.branch;
  QStringList models;
  for (const QString& model : record.models) models << model;
  if (!models.isEmpty()) parts << models.join(QStringLiteral(", "));
  const auto count = record.turns.size();
  parts << QString::number(count) + (count == 1 ? QStringLiteral(" turn") : QStringLiteral(" turns"));
  return parts.join(QStringLiteral(" \u00B7 "));
}

void TimelineModel::setDetail(std::optional<api::SourceDetail> detail) {
  // Stored first, as the record and body below are taken from it; the signal is left to the
  // callers.
  detail_ = std::move(detail);
  body_.clear();
  // The service's record shows no model badges: its turns are drawn as the record has them.
  record_.setRecord(detail_ ? detail_->sessionRecord() : std::nullopt, this_computer::TranscriptModel::ModelBadges::Hidden);
  // Just a detail without a session record shows its text, cut between whole characters by the
  // kBodyCharacters limit.
  if (detail_ && !detail_->sessionRecord()) body_ = text::cutGraphemes(detail_->body, kBodyCharacters);
}

}  // namespace velmora::kit::agent_sessions
