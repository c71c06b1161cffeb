/*
 * Sorts a cited address into a wiki page, a browser address or nothing to open, trying the wiki
 * first.
 */
#include "kit/ask/citation_route.hpp"

#include <QUrlQuery>

#include "kit/api/records/search.hpp"
#include "kit/brain/brain_web.hpp"

namespace velmora::kit::ask {
namespace {

bool citationLeavesForBrowser(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}

}  // namespace

CitationRoute citationRoute(const std::optional<QString>& url, const QUrl& server) {
  if (!url || url->isEmpty()) return {};
  const QUrl address(*url, QUrl::StrictMode);
  if (!address.isValid()) return {};

  const QString slugItem = QUrlQuery(address).queryItemValue(QStringLiteral("slug"), QUrl::FullyDecoded);
  // An address without scheme and host is relative and counts as ours; otherwise it needs a
  // browser scheme and the server's origin.
  const bool ours = (address.scheme().isEmpty() && address.host().isEmpty()) ||
                    (citationLeavesForBrowser(address) && brain::BrainWeb::sameOrigin(address, server));
  if (!slugItem.isEmpty() || ours) {
    if (const auto slug = api::SearchResult::slug(*url)) return {CitationRoute::Kind::Wiki, *slug, {}};
  }
  if (citationLeavesForBrowser(address)) return {CitationRoute::Kind::Browser, {}, address};
  return {};
}

}  // namespace velmora::kit::ask
