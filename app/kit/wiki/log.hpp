#pragma once

#include <QLoggingCategory>

namespace velmora::kit::wiki {

// "velmora.kit.wiki". Never a page's text: only which page, and why.
Q_DECLARE_LOGGING_CATEGORY(lcWiki)

}  // namespace velmora::kit::wiki
