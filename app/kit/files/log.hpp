#pragma once

#include <QLoggingCategory>

namespace velmora::kit::files {

// "velmora.kit.files": what became of the user's files (settings, private copies).
Q_DECLARE_LOGGING_CATEGORY(lcFiles)

}  // namespace velmora::kit::files
