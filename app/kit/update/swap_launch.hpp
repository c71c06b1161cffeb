#pragma once

#include <QStringList>

#include <expected>

#include <sys/types.h>

namespace velmora::kit::update {

// Starts "/bin/sh" with these arguments in a session of its own, its input and output the
// null device and no other descriptor, so that it outlives the app. Gives its process id.
std::expected<pid_t, int> startSwapScript(const QStringList& arguments);

// Ends a swap script that must not run on (its whole session), and reaps it.
void stopSwapScript(pid_t script);

}  // namespace velmora::kit::update
