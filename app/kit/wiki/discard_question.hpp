#pragma once

#include <qcoro/qcorotask.h>

#include "kit/platform/prompter.hpp"

namespace velmora::kit::wiki {

class WikiPages;

// The question put before the editor's unsaved changes would be lost (the app quits, another
// workspace becomes active).
platform::Question discardQuestion();

// True when nothing is unsaved or the user chose to discard; false keeps the editor as it is.
// `pages` and `prompter` outlive the task.
QCoro::Task<bool> confirmDiscardingEdits(const WikiPages& pages, platform::Prompter& prompter);

}  // namespace velmora::kit::wiki
