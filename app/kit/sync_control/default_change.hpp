#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "kit/cli/allow_status.hpp"
#include "kit/platform/prompter.hpp"

// The question asked before the default workspace changes: which repositories move with it.
namespace velmora::kit::sync_control {

// The repositories that send to the default workspace, in list order.
std::vector<cli::SyncedProject> defaultFollowers(const std::vector<cli::SyncedProject>& projects);
// The alert for a change to workspace `id` (none: no default token), listing at most 20
// followers by their display paths. Its first button is "Change Default".
platform::Question defaultChangeQuestion(const std::optional<QString>& id,
                                         const std::vector<cli::SyncedProject>& projects, const QString& home);

}  // namespace velmora::kit::sync_control
