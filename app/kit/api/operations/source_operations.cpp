#include "kit/api/api_client.hpp"
#include "kit/api/decode.hpp"
#include "kit/api/records/sources.hpp"

namespace velmora::kit::api {

QCoro::Task<Result<SourcesPage>> APIClient::sources(std::optional<QString> kind, std::optional<QString> project,
                                                    std::int64_t limit, std::optional<QString> cursor,
                                                    async::CancelToken cancel) const {
  const APIClient self = *this;
  if (project && project->isEmpty()) project.reset();
  const QueryList parameters{{QStringLiteral("kind"), kind}, {QStringLiteral("project"), project}, {QStringLiteral("limit"), QString::number(limit)}, {QStringLiteral("cursor"), cursor}};
  co_return co_await self.get<SourcesPage>(QStringLiteral("/v1/sources"), parameters, cancel);
}

QCoro::Task<Result<std::vector<SourceProject>>> APIClient::sourceProjects(std::optional<QString> kind,
                                                                          async::CancelToken cancel) const {
  const APIClient self = *this;
  const QueryList query{{QStringLiteral("kind"), kind}};
  Result<SourceProjectsEnvelope> envelope =
      co_await self.get<SourceProjectsEnvelope>(QStringLiteral("/v1/sources/projects"), query, cancel);
  co_return unwrapped(std::move(envelope), &SourceProjectsEnvelope::projects);
}

QCoro::Task<Result<SourceDetail>> APIClient::source(QString id, async::CancelToken cancel) const {
  const APIClient self = *this;
  co_return co_await self.get<SourceDetail>(QStringLiteral("/v1/sources/") + pathSegment(id), {}, cancel);
}

}  // namespace velmora::kit::api
