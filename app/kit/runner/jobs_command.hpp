#pragma once

#include <QStringList>

#include "kit/runner/runner_agent.hpp"

// The argument lists of `velmora jobs`, and the guard against lists that would loosen
// an agent's safety.
namespace velmora::kit::runner::JobsCommand {

// "dangerously", "skip-permissions", "bypass", "danger-full-access".
const QStringList& forbidden();

QStringList agents();
QStringList run(RunnerAgent agent, bool once);
// False when any argument, lower-cased, contains a forbidden word.
bool isSafe(const QStringList& arguments);

}  // namespace velmora::kit::runner::JobsCommand
