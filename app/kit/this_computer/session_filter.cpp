/*
 * Tests session rows against the page's filters and gathers the distinct project names for its
 * picker. Filtering returns positions into the caller's vector instead of copies of rows, so a
 * result is valid only while that vector keeps its contents and order.
 */
#include "kit/this_computer/session_filter.hpp"

#include <QCollator>
#include <QSet>

#include <algorithm>

namespace velmora::kit::this_computer {

bool SessionFilter::keeps(const sessions::SessionRow& row) const {
  if (project && *project != row.repoName) return false;
  if (optedInOnly && row.session.status == u"skipped") return false;
  if (search.isEmpty()) return true;
  const auto has = [this](const QString& field) { return field.contains(search, Qt::CaseInsensitive); };
  if (has(row.repoName) || has(row.session.repo) || has(row.branch.value_or(QString())) || has(row.session.sessionId))
    return true;
  // The names are matched as one string joined by spaces, so a search can span two of them:
  // gpt-5-codex and o3 together match "codex o3".
  QStringList models;
  models.reserve(static_cast<qsizetype>(row.session.models.size()));
  for (const QString& model : row.session.models) models.append(model);
  return has(models.join(u' '));
}

std::vector<int> filteredPositions(const std::vector<sessions::SessionRow>& rows, const SessionFilter& filter) {
  std::vector<int> kept;
  kept.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (filter.keeps(rows[i])) kept.push_back(static_cast<int>(i));
  }
  return kept;
}

QStringList projectNames(const std::vector<sessions::SessionRow>& rows) {
  QStringList names;
  QSet<QString> seen;
  for (const auto& row : rows) {
    if (!seen.contains(row.repoName)) {
      seen.insert(row.repoName);
      names.append(row.repoName);
    }
  }
  // Duplicates were dropped by exact spelling, while this order ignores case, so "App" and "app"
  // both stay in the list.
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(names.begin(), names.end(),
                   [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  return names;
}

}  // namespace velmora::kit::this_computer
