#pragma once

#include "kit/tray/tray_menu.hpp"

// The runner's rows of the tray menu: what they show, read from the model, and what
// choosing one does to it.
namespace velmora::kit::runner {

class RunnerModel;

// Fills the runner fields of `input` from the model as it is now.
void fillRunnerMenu(tray::MenuInput& input, const RunnerModel& runner);
// Acts on a runner command; false for any other command or an unknown agent.
bool performRunnerCommand(RunnerModel& runner, const tray::MenuCommand& command);

}  // namespace velmora::kit::runner
