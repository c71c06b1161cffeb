#include "kit/api/api_client.hpp"
#include "kit/api/records/sources.hpp"

namespace velmora::kit::api {

QCoro::Task<Result<SourcesPage>> APIClient::sources(std::optional<QString> kind, std::optional<QString> project,
                                                    std::int64_t limit, std::optional<QString> cursor,
                                                    async::CancelToken cancel) const {
  const APIClient self = *this;
  if (project && project->isEmpty()) project.reset();
  const QueryList parameters{{QStringLiteral("kind"), kind}, {QStringLiteral("project"), project}, {QStringLiteral("limit"), QString::number(limit)}, {QStringLiteral("cursor"), cursor}};
  Result<ReplyBody> reply =
      co_await self.send(self.makeRequest("GET", QStringLiteral("/v1/sources"), parameters), cancel);
  co_return decoded<SourcesPage>(std::move(reply));
}

QCoro::Task<Result<std::vector<SourceProject>>> APIClient::sourceProjects(std::optional<QString> kind,
                                                                          async::CancelToken cancel) const {
  const APIClient self = *this;
  const QueryList query{{QStringLiteral("kind"), kind}};
  Result<ReplyBody> reply =
      co_await self.send(self.makeRequest("GET", QStringLiteral("/v1/sources/projects"), query), cancel);
  co_return unwrapped(decoded<SourceProjectsEnvelope>(std::move(reply)), &SourceProjectsEnvelope::projects);
}

QCoro::Task<Result<SourceDetail>> APIClient::source(QString id, async::CancelToken cancel) const {
  const APIClient self = *this;
  Result<ReplyBody> reply =
      co_await self.send(self.makeRequest("GET", QStringLiteral("/v1/sources/") + pathSegment(id)), cancel);
  co_return decoded<SourceDetail>(std::move(reply));
}

}  // namespace velmora::kit::api
