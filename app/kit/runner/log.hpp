#pragma once

#include <QLoggingCategory>

namespace velmora::kit::runner {

// "velmora.kit.runner". Never a token, an Authorization value or a key; texts from a server or
// a program only through Scrub, and of a record only its key paths, never its values.
Q_DECLARE_LOGGING_CATEGORY(lcRunner)
// "app.velmora.bar.runner": what the app's job-runner keeper did, under the app's own name.
Q_DECLARE_LOGGING_CATEGORY(lcKeeper)

}  // namespace velmora::kit::runner
