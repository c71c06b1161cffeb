/*
 * Turns the state of one opted-in project into the texts and values the page shows, as pure
 * functions that keep no state. workspaceChoices and chosenWorkspace belong together: the chosen
 * value is always among the choices, because an own workspace with no saved sign-in gets an item
 * too. routeHint picks one explanation by precedence and uses nestedPin for the nested
 * repositories it marks as pinnable. For a held project it only sets a flag, and projectPin
 * supplies the target.
 */
#include "kit/this_computer/projects_rules.hpp"

#include <algorithm>

#include "kit/synced_sessions/repo_name.hpp"

namespace velmora::kit::this_computer {

namespace {

// The added slash makes this a test of whole path components: /home/me/srcx is not below
// /home/me/src, though it starts with the same letters.
bool projectsAtOrBelow(const QString& folder, const QString& root) {
  return folder == root || folder.startsWith(root + u'/');
}

}  // namespace

std::vector<PickerItem> workspaceChoices(const cli::SyncedProject& project,
                                         const std::vector<accounts::SavedWorkspace>& workspaces) {
  std::vector<PickerItem> items{{QStringLiteral("Automatic"), QStringLiteral("auto")},
                                {QStringLiteral("Default"), QStringLiteral("default")}};
  for (const auto& workspace : workspaces) items.push_back({workspace.name, workspace.id});
  const auto& own = project.explicitWorkspace;
  // "default" already has its fixed item, and a saved id was added by the loop. Only an unknown id
  // such as "gone" gets the extra item, so that the picker can still show the current choice.
  if (own && *own != u"default" &&
      std::none_of(workspaces.begin(), workspaces.end(), [&own](const auto& w) { return w.id == *own; }))
    items.push_back({*own + QStringLiteral(" (not signed in)"), *own});
  return items;
}

QString chosenWorkspace(const cli::SyncedProject& project) {
  return project.explicitWorkspace.value_or(QStringLiteral("auto"));
}

PinTarget projectPin(const cli::SyncedProject& project) {
  // Without a known top the candidate is the project's own path, which passes the check below and
  // is titled as a repository.
  const QString candidate = project.repoTop.value_or(project.path);
  if (projectsAtOrBelow(candidate, project.path)) return {candidate, QStringLiteral("Pin This Repository")};
  return {project.path, QStringLiteral("Pin This Folder")};
}

PinTarget nestedPin(const cli::SyncedProject& project, const cli::NestedRepo& nested) {
  // A nested path outside the project falls back to the project's folder, while the title still
  // names the nested repository.
  const QString folder = projectsAtOrBelow(nested.path, project.path) ? nested.path : project.path;
  return {folder, QStringLiteral("Pin ") + sessions::RepoName::lastComponent(nested.path)};
}

RouteHint routeHint(const cli::SyncedProject& project) {
  RouteHint hint;
  // An own workspace is tested first, so it silences even an "unroutable" result. The branches
  // below depend on their order too: an inherited workspace wins over a route reason.
  if (project.explicitWorkspace || project.effective == u"default") return hint;
  if (project.effective == u"per-repository") {
    hint.sentences.append(QStringLiteral("Each repository inside this folder follows its own route. Pinning this "
                                         "folder would override every one of them."));
    for (const auto& nested : project.nested) {
      // Only unroutable repositories get a pin; the others carry an empty target with pinnable
      // false.
      const bool unroutable = nested.effective == u"unroutable";
      hint.nested.push_back({sessions::RepoName::lastComponent(nested.path) + QStringLiteral(" \u2192 ") + nested.effective,
                             unroutable, unroutable ? nestedPin(project, nested) : PinTarget{}});
    }
  } else if (project.effective == u"unroutable") {
    hint.sentences.append(QStringLiteral("Held: ") +
                          project.routeReason.value_or(QStringLiteral("a route cannot read this repository")) + u'.');
    hint.pinProject = true;
  } else if (project.inheritedFrom) {
    hint.sentences.append(QStringLiteral("Sent to ") + project.effective + QStringLiteral(" from ") + *project.inheritedFrom +
                          u'.');
  } else if (project.routeReason && !project.routeReason->isEmpty()) {
    hint.sentences.append(QStringLiteral("Sent to ") + project.effective + QStringLiteral(" by route ") +
                          *project.routeReason + u'.');
  } else {
    hint.sentences.append(QStringLiteral("No route matches: sessions go to the default workspace."));
  }
  return hint;
}

QString liveSyncNote(const QStringList& watchedRoots, int pendingFiles, const QString& home) {
  if (watchedRoots.isEmpty())
    return QStringLiteral("Watches ~/.claude/projects and ~/.codex/sessions; syncs a session after 2 minutes without changes.");
  QStringList shown;
  // Wraps the bare path in a project just to reuse displayPath, which shortens the home folder to
  // "~".
  for (const QString& root : watchedRoots) shown.append(cli::SyncedProject::rootOnly(root).displayPath(home));
  return QStringLiteral("Watching ") + shown.join(QStringLiteral(" and ")) + QStringLiteral(". ") +
         QString::number(pendingFiles) + QStringLiteral(" session(s) waiting to go quiet.");
}

QString sessionCount(qint64 count) {
  return QString::number(count) + (count == 1 ? QStringLiteral(" session") : QStringLiteral(" sessions"));
}

}  // namespace velmora::kit::this_computer
