#include "kit/api/api_client.hpp"
#include "kit/api/decode.hpp"
#include "kit/api/json_body.hpp"
#include "kit/api/records/answer.hpp"
#include "kit/api/records/pages.hpp"
#include "kit/api/records/search.hpp"
#include "kit/json/write.hpp"

namespace velmora::kit::api {
namespace {

std::optional<QString> nonEmpty(std::optional<QString> text) {
  if (text && text->isEmpty()) return std::nullopt;
  return text;
}

}  // namespace

QCoro::Task<Result<std::vector<PageSummary>>> APIClient::pages(std::int64_t limit, async::CancelToken cancel) const {
  const APIClient self = *this;
  const QueryList query{{QStringLiteral("limit"), QString::number(limit)}};
  Result<PagesEnvelope> envelope = co_await self.get<PagesEnvelope>(QStringLiteral("/v1/pages"), query, cancel);
  co_return unwrapped(std::move(envelope), &PagesEnvelope::pages);
}

QCoro::Task<Result<Page>> APIClient::page(QString slug, async::CancelToken cancel) const {
  const APIClient self = *this;
  co_return co_await self.get<Page>(QStringLiteral("/v1/pages/") + pathSegment(slug), {}, cancel);
}

QCoro::Task<Result<Page>> APIClient::savePage(QString slug, QString markdown, std::optional<std::int64_t> baseVersion,
                                              std::optional<QString> title, async::CancelToken cancel) const {
  const APIClient self = *this;
  JsonBody body;
  body.value["markdown"] = json::wireText(markdown);
  body.value["base_version"] = baseVersion ? nlohmann::ordered_json(*baseVersion) : nlohmann::ordered_json(nullptr);
  if (title) body.value["title"] = json::wireText(*title);
  co_return co_await sendDecoded<Page>(
      self, self.makeRequest("PUT", QStringLiteral("/v1/pages/") + pathSegment(slug), {}, &body, nullptr), cancel);
}

QCoro::Task<Result<std::vector<SearchResult>>> APIClient::search(QString query, std::optional<QString> project,
                                                                 std::int64_t limit, async::CancelToken cancel) const {
  const APIClient self = *this;
  const QueryList parameters{{QStringLiteral("q"), query}, {QStringLiteral("project"), nonEmpty(project)}, {QStringLiteral("limit"), QString::number(limit)}};
  Result<SearchEnvelope> envelope = co_await self.get<SearchEnvelope>(QStringLiteral("/v1/search"), parameters, cancel);
  co_return unwrapped(std::move(envelope), &SearchEnvelope::results);
}

QCoro::Task<Result<NoteResult>> APIClient::createNote(QString body, std::optional<QString> title,
                                                      std::optional<QString> project, std::optional<QString> slug,
                                                      async::CancelToken cancel) const {
  const APIClient self = *this;
  JsonBody json;
  json.value["body"] = json::wireText(body);
  if (auto t = nonEmpty(title)) json.value["title"] = json::wireText(*t);
  if (auto p = nonEmpty(project)) json.value["project"] = json::wireText(*p);
  if (auto s = nonEmpty(slug)) json.value["slug"] = json::wireText(*s);
  co_return co_await sendDecoded<NoteResult>(
      self, self.makeRequest("POST", QStringLiteral("/v1/notes"), {}, &json, nullptr), cancel);
}

}  // namespace velmora::kit::api
