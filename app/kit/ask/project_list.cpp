/*
 * Loads the project names once and keeps them sorted for the default locale. Calls made during a
 * load or after a successful one return at once.
 */
#include "kit/ask/project_list.hpp"

#include <QCollator>
#include <QLocale>

#include <algorithm>

#include "kit/api/records/sources.hpp"

namespace velmora::kit::ask {

ProjectList::ProjectList(Road road, QObject* parent) : QObject(parent), road_(std::move(road)) {}

ProjectList::~ProjectList() { lifetime_.end(); }

QCoro::Task<> ProjectList::loadTask() {
  if (loaded_ || loading_ || !road_) co_return;
  const async::Alive alive = lifetime_.alive();
  loading_ = true;
  const async::CancelToken cancel = lifetime_.token();
  api::ApiOperation<std::vector<api::SourceProject>> operation = [cancel](api::APIClient client) {
    return client.sourceProjects(std::nullopt, cancel);
  };
  auto loading = road_(std::move(operation));
  auto projects = co_await std::move(loading);
  // The list may have been destroyed during the wait, so its members are touched only after this
  // test.
  if (!alive) co_return;
  // Cleared before the failure exit; otherwise one failed load would block later tries.
  loading_ = false;
  if (!projects) co_return;

  QStringList names;
  for (const auto& project : *projects) names.append(project.project);
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Being stable, it keeps names that compare equal in the order they arrived.
  std::ranges::stable_sort(names, [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  names_ = std::move(names);
  loaded_ = true;
  emit changed();
}

}  // namespace velmora::kit::ask
