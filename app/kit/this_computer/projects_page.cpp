/*
 * Turns the sessions model's repositories into the list of maps that a projects page shows, and
 * passes the page's choices on to the sync control. Changes in the model, the control's projects
 * or the saved workspaces lead to rebuild(), which makes the whole list again and announces it
 * only if it differs. The actions do not edit the rows themselves; a row changes when a watched
 * signal brings new data.
 */
#include "kit/this_computer/projects_page.hpp"

#include "kit/sync_seam/sync_control.hpp"
#include "kit/this_computer/projects_rules.hpp"
#include "kit/this_computer/sessions_model.hpp"

namespace velmora::kit::this_computer {

namespace {

QVariantMap pinMap(const PinTarget& pin) {
  return {{QStringLiteral("folder"), pin.folder}, {QStringLiteral("title"), pin.title}};
}

// The part of a row that only an opted-in folder with a known project has: the workspace picker,
// the routing hint and the pins it offers.
QVariantMap projectBlock(const cli::SyncedProject& project, const std::vector<accounts::SavedWorkspace>& workspaces) {
  QVariantList choices;
  const auto items = workspaceChoices(project, workspaces);
  const QString chosen = chosenWorkspace(project);
  int chosenIndex = 0;
  for (const PickerItem& item : items) {
    // Read before the append, so the current size is the index this item is about to get. If no
    // item matches, the index stays 0, the first choice.
    if (item.value == chosen) chosenIndex = static_cast<int>(choices.size());
    choices.append(QVariantMap{{QStringLiteral("text"), item.text}, {QStringLiteral("value"), item.value}});
  }
  const RouteHint hint = routeHint(project);
  QVariantList nested;
  for (const auto& line : hint.nested) {
    QVariantMap map = pinMap(line.pin);
    map.insert(QStringLiteral("line"), line.line);
    map.insert(QStringLiteral("pinnable"), line.pinnable);
    nested.append(map);
  }
  // The project pin is an invalid QVariant when the hint offers none, so the key is present either
  // way.
  return {{QStringLiteral("choices"), choices},
          {QStringLiteral("chosenIndex"), chosenIndex},
          {QStringLiteral("hint"), hint.sentences},
          {QStringLiteral("nested"), nested},
          {QStringLiteral("projectPin"), hint.pinProject ? QVariant(pinMap(projectPin(project))) : QVariant()}};
}

// A missing id or name becomes an empty string; the entry is kept.
std::vector<accounts::SavedWorkspace> savedFromList(const QVariantList& list) {
  std::vector<accounts::SavedWorkspace> saved;
  for (const QVariant& item : list) {
    const QVariantMap map = item.toMap();
    saved.push_back({map.value(QStringLiteral("id")).toString(), map.value(QStringLiteral("name")).toString()});
  }
  return saved;
}

}  // namespace

ProjectsPage::ProjectsPage(QObject* parent) : QObject(parent) {}

void ProjectsPage::setSessions(SessionsModel* sessions) {
  if (sessions_ == sessions) return;
  // The old model's connections go first; otherwise its signals would still rebuild a page that
  // shows another model.
  disconnect(sessionsWatch_);
  disconnect(projectsWatch_);
  disconnect(liveWatch_);
  sessions_ = sessions;
  if (sessions_ != nullptr) {
    sessionsWatch_ = connect(sessions_, &SessionsModel::reposChanged, this, &ProjectsPage::rebuild);
    sync::SyncControl& control = sessions_->syncControl();
    projectsWatch_ = connect(&control, &sync::SyncControl::projectsUpdated, this, &ProjectsPage::rebuild);
    liveWatch_ = connect(&control, &sync::SyncControl::liveSyncStatusChanged, this, &ProjectsPage::liveSyncNoteChanged);
  }
  // Announced for a null model too: the note falls back to its empty form and rebuild() clears the
  // rows.
  emit sessionsChanged();
  emit liveSyncNoteChanged();
  rebuild();
}

void ProjectsPage::setWorkspaces(const QVariantList& workspaces) {
  if (workspaces_ == workspaces) return;
  workspaces_ = workspaces;
  // Must be set before rebuild(), which fills the pickers from saved_ and not from the list.
  saved_ = savedFromList(workspaces);
  emit workspacesChanged();
  rebuild();
}

QString ProjectsPage::liveSyncNote() const {
  // Without a model the note is worded for no watched roots and no pending files.
  if (sessions_ == nullptr) return this_computer::liveSyncNote({}, 0, {});
  const sync::SyncControl& control = sessions_->syncControl();
  return this_computer::liveSyncNote(control.watchedRoots(), control.pendingFiles(), sessions_->home());
}

QVariantMap ProjectsPage::entry(const sessions::RepoSummary& repo, const cli::SyncedProject* project,
                                const std::vector<accounts::SavedWorkspace>& workspaces, const QString& home) {
  QVariantMap map{{QStringLiteral("path"), repo.path},
                  {QStringLiteral("name"), repo.name()},
                  {QStringLiteral("displayPath"), cli::SyncedProject::rootOnly(repo.path).displayPath(home)},
                  {QStringLiteral("sessionCount"), sessionCount(repo.sessions)},
                  {QStringLiteral("optedIn"), repo.optedIn},
                  {QStringLiteral("hasProject"), repo.optedIn && project != nullptr}};
  // Merges the block's keys into the row. They are absent when hasProject is false, so a reader
  // has to look at that flag first.
  if (repo.optedIn && project != nullptr) map.insert(projectBlock(*project, workspaces));
  return map;
}

void ProjectsPage::rebuild() {
  QVariantList repos;
  if (sessions_ != nullptr) {
    for (const auto& repo : sessions_->repos()) {
      // An opted-in folder that no local session names has no row here.
      if (repo.sessions == 0) continue;
      repos.append(entry(repo, projectAt(repo.path), saved_, sessions_->home()));
    }
  }
  // Several signals can arrive for one change; comparing the finished lists keeps the page from
  // being redrawn for nothing.
  if (repos == repos_) return;
  repos_ = std::move(repos);
  emit reposChanged();
}

// Null when there is no model or no project has exactly this path. Callers use the pointer at once
// and do not keep it, as it refers to an entry of the control's own list.
const cli::SyncedProject* ProjectsPage::projectAt(const QString& path) const {
  if (sessions_ == nullptr) return nullptr;
  for (const auto& project : sessions_->syncControl().projects())
    if (project.path == path) return &project;
  return nullptr;
}

// Turning on goes through chooseAndAllow, which is given just the path; turning off withdraws the
// permission directly, with no value for the last argument.
void ProjectsPage::setOptedIn(const QString& path, bool on) {
  if (sessions_ == nullptr) return;
  if (on)
    sessions_->syncControl().chooseAndAllow(path);
  else
    sessions_->syncControl().setAllowed(path, false, std::nullopt);
}

void ProjectsPage::setWorkspace(const QString& path, const QString& value) {
  // projectAt returns null without a model, so a project found here also means sessions_ is set.
  // An unknown path does nothing.
  if (const auto* project = projectAt(path)) sessions_->syncControl().setWorkspace(*project, value);
}

void ProjectsPage::pin(const QString& path, const QString& folder, const QString& workspace) {
  // The same guard applies: a pin for a path without a project is dropped silently.
  if (const auto* project = projectAt(path)) sessions_->syncControl().pin(*project, folder, workspace);
}

}  // namespace velmora::kit::this_computer
