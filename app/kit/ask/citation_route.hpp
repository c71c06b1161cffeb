#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace velmora::kit::api {
struct Citation;
}

namespace velmora::kit::ask {

// Where a click on a cited source goes.
struct CitationRoute {
  enum class Kind { Wiki, Browser, Disabled };
  Kind kind = Kind::Disabled;
  QString slug;  // Wiki: the page to open
  QUrl url;      // Browser: the address the system opens

  bool operator==(const CitationRoute&) const = default;
};

// A wiki page when the address names one: a "slug" query item, or the last path segment of
// a relative address or of one on the server's own origin. Other web and mail addresses
// open in the browser; anything else (no address, another scheme) cannot be opened.
CitationRoute citationRoute(const std::optional<QString>& url, const QUrl& server);

}  // namespace velmora::kit::ask
