/*
 * Implements the calls that read sources: a filtered page of them, the list of their projects, and
 * one source by id. None is a coroutine itself; each builds its path and query and returns the
 * task that get or getList gives it.
 */
#include "kit/api/api_client.hpp"
#include "kit/api/records/sources.hpp"

namespace velmora::kit::api {

QCoro::Task<Result<SourcesPage>> APIClient::sources(std::optional<QString> kind, std::optional<QString> project,
                                                    std::int64_t limit, std::optional<QString> cursor,
                                                    async::CancelToken cancel) const {
  // An empty project means no filter and is dropped, but an empty kind is kept. So kind "" with
  // project "" and limit 50 gives "kind=&limit=50" when there is no cursor.
  if (project && project->isEmpty()) project.reset();
  QueryList parameters{{QStringLiteral("kind"), kind}, {QStringLiteral("project"), project}, {QStringLiteral("limit"), QString::number(limit)}, {QStringLiteral("cursor"), cursor}};
  return get<SourcesPage>(QStringLiteral("/v1/sources"), std::move(parameters), std::move(cancel));
}

QCoro::Task<Result<std::vector<SourceProject>>> APIClient::sourceProjects(std::optional<QString> kind,
                                                                          async::CancelToken cancel) const {
  return getList(QStringLiteral("/v1/sources/projects"), {{QStringLiteral("kind"), kind}},
                 &SourceProjectsEnvelope::projects, std::move(cancel));
}

QCoro::Task<Result<SourceDetail>> APIClient::source(QString id, async::CancelToken cancel) const {
  return get<SourceDetail>(QStringLiteral("/v1/sources/") + pathSegment(id), {}, std::move(cancel));
}

}  // namespace velmora::kit::api
