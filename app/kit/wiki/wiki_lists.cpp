/*
 * Turns page summaries and search results into lists of named values for the sidebar, one row per
 * record in the order received. Absent optional fields become plain defaults, so a row never holds
 * an optional. The functions keep no state, and the result rows get their arrow's address from the
 * same check that the header offers on its own.
 */
#include "kit/wiki/wiki_lists.hpp"

#include <QUrl>
#include <QVariantMap>

namespace velmora::kit::wiki {

QString pageKindWord(const std::optional<QString>& entityType) {
  return entityType.value_or(QStringLiteral("page"));
}

QString resultBrowserUrl(const QString& url, const std::optional<QString>& slug) {
  if (slug) return {};
  const QUrl parsed(url, QUrl::StrictMode);
  const QString scheme = parsed.scheme().toLower();
  if (!parsed.isValid() || (scheme != u"http" && scheme != u"https") || parsed.host().isEmpty()) return {};
  return url;
}

QVariantList pageItems(const std::vector<api::PageSummary>& pages) {
  QVariantList items;
  items.reserve(static_cast<qsizetype>(pages.size()));
  for (const auto& page : pages) {
    items.append(QVariantMap{{QStringLiteral("slug"), page.slug},
                             {QStringLiteral("kind"), pageKindWord(page.entityType)},
                             {QStringLiteral("updated"), page.updatedDate().value_or(QDateTime())}});
  }
  return items;
}

QVariantList resultItems(const std::vector<api::SearchResult>& results) {
  QVariantList items;
  items.reserve(static_cast<qsizetype>(results.size()));
  for (const auto& result : results) {
    const std::optional<QString> slug = result.slug();
    items.append(QVariantMap{{QStringLiteral("title"), result.title},
                             {QStringLiteral("url"), result.url},
                             {QStringLiteral("snippet"), result.snippet.value_or(QString())},
                             {QStringLiteral("hasSnippet"), result.snippet.has_value()},
                             {QStringLiteral("slug"), slug.value_or(QString())},
                             {QStringLiteral("browserUrl"), resultBrowserUrl(result.url, slug)}});
  }
  return items;
}

}  // namespace velmora::kit::wiki
