#pragma once

#include <QLoggingCategory>

namespace velmora::kit::sync_control {

// "app.velmora.bar.sync". Never an environment, a token or an Authorization value; texts
// from a server or a program only through Scrub.
Q_DECLARE_LOGGING_CATEGORY(lcBarSync)

}  // namespace velmora::kit::sync_control
