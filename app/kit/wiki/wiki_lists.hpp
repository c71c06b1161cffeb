#pragma once

#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

#include "kit/api/records/pages.hpp"
#include "kit/api/records/search.hpp"

// The rows of the Wiki page's sidebar lists, made once per answer.
namespace velmora::kit::wiki {

// A row per page in the server's order: slug, kind, updated (a date; invalid when absent
// or unreadable).
QVariantList pageItems(const std::vector<api::PageSummary>& pages);
// A row per result in the server's order: title, url, snippet, hasSnippet, slug ("" when
// it names no wiki page) and browserUrl (where its arrow goes; "" for no arrow).
QVariantList resultItems(const std::vector<api::SearchResult>& results);

// The word under a page's slug: its kind, or "page".
QString pageKindWord(const std::optional<QString>& entityType);
// Where a result's arrow goes: an http or https address with a host when the result names
// no wiki page, else "" (no arrow).
QString resultBrowserUrl(const QString& url, const std::optional<QString>& slug);

}  // namespace velmora::kit::wiki
