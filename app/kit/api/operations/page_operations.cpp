/*
 * Implements the page, search and note calls of APIClient. The reads build a path and query and
 * hand them to get or getList, which take a pointer to the envelope member that holds the list
 * where there is one. The two writes are coroutines: they fill an ordered JSON body, wait for
 * send, then decode the reply into a record. What differs between calls is how absent and empty
 * text are treated, and the tests hold them to it.
 */
#include "kit/api/api_client.hpp"
#include "kit/api/json_body.hpp"
#include "kit/api/records/answer.hpp"
#include "kit/api/records/pages.hpp"
#include "kit/api/records/search.hpp"
#include "kit/json/write.hpp"

namespace velmora::kit::api {
namespace {

// Folds an empty string into "absent", so callers can pass a blank form field straight through. A
// null QString counts as empty too.
std::optional<QString> nonEmpty(std::optional<QString> text) {
  if (text && text->isEmpty()) return std::nullopt;
  return text;
}

}  // namespace

QCoro::Task<Result<std::vector<PageSummary>>> APIClient::pages(std::int64_t limit, async::CancelToken cancel) const {
  return getList(QStringLiteral("/v1/pages"), {{QStringLiteral("limit"), QString::number(limit)}}, &PagesEnvelope::pages,
                 std::move(cancel));
}

QCoro::Task<Result<Page>> APIClient::page(QString slug, async::CancelToken cancel) const {
  return get<Page>(QStringLiteral("/v1/pages/") + pathSegment(slug), {}, std::move(cancel));
}

QCoro::Task<Result<Page>> APIClient::savePage(QString slug, QString markdown, std::optional<std::int64_t> baseVersion,
                                              std::optional<QString> title, async::CancelToken cancel) const {
  // The coroutine can be suspended while the caller's client is destroyed, which would leave
  // `this` dangling. The copy lives in the coroutine frame until the reply is decoded.
  const APIClient self = *this;
  JsonBody body;
  body.value["markdown"] = json::wireText(markdown);
  // The key is present in both cases: version 7 is sent as 7, no version as an explicit null.
  body.value["base_version"] = baseVersion ? nlohmann::ordered_json(*baseVersion) : nlohmann::ordered_json(nullptr);
  // Tests presence, not content: an empty title is sent as "", and only an absent one leaves the
  // key out.
  if (title) body.value["title"] = json::wireText(*title);
  Result<ReplyBody> reply = co_await self.send(
      self.makeRequest("PUT", QStringLiteral("/v1/pages/") + pathSegment(slug), {}, &body, nullptr), cancel);
  co_return decoded<Page>(std::move(reply));
}

QCoro::Task<Result<std::vector<SearchResult>>> APIClient::search(QString query, std::optional<QString> project,
                                                                 std::int64_t limit, async::CancelToken cancel) const {
  // Only the project passes through nonEmpty; an empty query text still goes out as "q=".
  QueryList parameters{{QStringLiteral("q"), query}, {QStringLiteral("project"), nonEmpty(project)}, {QStringLiteral("limit"), QString::number(limit)}};
  return getList(QStringLiteral("/v1/search"), std::move(parameters), &SearchEnvelope::results, std::move(cancel));
}

QCoro::Task<Result<NoteResult>> APIClient::createNote(QString body, std::optional<QString> title,
                                                      std::optional<QString> project, std::optional<QString> slug,
                                                      async::CancelToken cancel) const {
  const APIClient self = *this;
  JsonBody json;
  json.value["body"] = json::wireText(body);
  // The optional fields follow the body in a fixed order, and a blank one adds no key.
  if (auto t = nonEmpty(title)) json.value["title"] = json::wireText(*t);
  if (auto p = nonEmpty(project)) json.value["project"] = json::wireText(*p);
  if (auto s = nonEmpty(slug)) json.value["slug"] = json::wireText(*s);
  Result<ReplyBody> reply =
      co_await self.send(self.makeRequest("POST", QStringLiteral("/v1/notes"), {}, &json, nullptr), cancel);
  co_return decoded<NoteResult>(std::move(reply));
}

}  // namespace velmora::kit::api
