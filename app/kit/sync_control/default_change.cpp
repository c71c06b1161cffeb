/*
 * Picks out the repositories that a change of the default workspace would move, and words the
 * question that names them. The question filters the full project list itself, so callers pass all
 * projects and need not call defaultFollowers first.
 */
#include "kit/sync_control/default_change.hpp"

#include <QStringList>

namespace velmora::kit::sync_control {
namespace {

constexpr std::size_t kListedFollowers = 20;

bool isDefault(const QString& workspace) { return workspace == QLatin1String(cli::SyncedProject::defaultWorkspace); }

}  // namespace

std::vector<cli::SyncedProject> defaultFollowers(const std::vector<cli::SyncedProject>& projects) {
  std::vector<cli::SyncedProject> followers;
  for (const cli::SyncedProject& project : projects) {
    // A missing workspace is tested first, which makes the dereference after it valid. The last
    // test catches a project whose own setting is another word, such as auto, but which currently
    // resolves to the default.
    if (!project.explicitWorkspace || isDefault(*project.explicitWorkspace) || isDefault(project.effective)) {
      followers.push_back(project);
    }
  }
  return followers;
}

platform::Question defaultChangeQuestion(const std::optional<QString>& id,
                                         const std::vector<cli::SyncedProject>& projects, const QString& home) {
  const std::vector<cli::SyncedProject> followers = defaultFollowers(projects);
  const QString target = id ? QStringLiteral("workspace ") + *id
                            : QStringLiteral("no workspace (the default token is not set)");
  QString informative;
  if (followers.empty()) {
    informative = QStringLiteral("No repository currently sends to the default workspace.");
  } else {
    QStringList paths;
    // Stops at the shorter of the list and the limit, so the dialog stays bounded however many
    // repositories follow.
    for (std::size_t i = 0; i < followers.size() && i < kListedFollowers; ++i) paths << followers[i].displayPath(home);
    informative = QStringLiteral("These repositories send to the default workspace and will move with it:\n") +
                  paths.join(u'\n');
    if (followers.size() > kListedFollowers) {
      // Counts only the followers left out: 45 followers list 20 and add "and 25 more", while
      // exactly 20 add no line.
      informative += QStringLiteral("\n\u2026 and %1 more.").arg(followers.size() - kListedFollowers);
    }
  }
  // Only the confirming button is given; the cancel text stays as Question sets it.
  return {QStringLiteral("Change the default workspace to %1?").arg(target), informative,
          {QStringLiteral("Change Default")}};
}

}  // namespace velmora::kit::sync_control
