#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "kit/async/cancel_token.hpp"
#include "kit/api/failure.hpp"
#include "kit/api/http_transport.hpp"

namespace velmora::kit::api {

struct JsonBody;
struct PageSummary;
struct Page;
struct SearchResult;
struct NoteResult;
struct Answer;
struct SourcesPage;
struct SourceProject;
struct SourceDetail;
struct DeviceAuthorization;
class DevicePoll;
struct Usage;
struct BudgetSettings;
struct ModelConnection;
struct ModelConnectRequest;
struct ProviderCatalog;
struct Me;
struct TokenSummary;
namespace ModelRoles {
enum class ModelRole : int;
}
using ModelRoles::ModelRole;

// The bytes of a 2xx reply. A struct, not a bare QByteArray: GCC 12 cannot compile a
// QCoro task of std::expected<T, …> when T converts from nullptr.
struct ReplyBody {
  QByteArray bytes;
};

// The app's client of the service: a cheap value built for each call. Every operation
// copies the client into its own frame, so the caller's copy may go at once.
class APIClient {
 public:
  using QueryList = std::vector<std::pair<QString, std::optional<QString>>>;
  using FormList = std::vector<std::pair<QString, QString>>;

  static constexpr const char* deviceClientId = "velmora-cli";
  static constexpr const char* tokenNeedsHTTPSMessage =
      "Velmora only sends your sign-in over https. Change the server address in Settings.";

  APIClient(QUrl baseURL, std::optional<QString> token, std::shared_ptr<HTTPTransport> transport);

  const QUrl& baseURL() const { return baseURL_; }
  bool hasToken() const { return token_.has_value() && !token_->isEmpty(); }
  const std::shared_ptr<HTTPTransport>& transport() const { return transport_; }

  // The base address with `path` (already percent-encoded) appended and the present pairs as query.
  QUrl url(const QString& path, const QueryList& query = {}) const;
  static bool mayCarryToken(const std::optional<QUrl>& url);
  Result<HTTPRequest> makeRequest(const QByteArray& method, const QString& path, const QueryList& query = {},
                                  const JsonBody* json = nullptr, const FormList* form = nullptr,
                                  bool authorized = true) const;
  static QString formEncode(const FormList& pairs);
  // The body of a 2xx reply; every other status becomes APIError::from, and a request that
  // could not be built fails unsent. The one coroutine of the pipeline: operations decode
  // its result with `decoded<T>` after the co_await.
  QCoro::Task<Result<ReplyBody>> send(Result<HTTPRequest> request, async::CancelToken cancel = {}) const;
  static Failure transportError(TransportFailure failure);
  // A body decoded as T. Defined in kit/api/decode.hpp, which only .cpp files include: each
  // record's own, to instantiate it for that record.
  template <class T>
  static Result<T> decode(const QByteArray& data);

  // Pages, search and notes.
  QCoro::Task<Result<std::vector<PageSummary>>> pages(std::int64_t limit, async::CancelToken cancel = {}) const;
  QCoro::Task<Result<Page>> page(QString slug, async::CancelToken cancel = {}) const;
  QCoro::Task<Result<Page>> savePage(QString slug, QString markdown, std::optional<std::int64_t> baseVersion,
                                     std::optional<QString> title, async::CancelToken cancel = {}) const;
  QCoro::Task<Result<std::vector<SearchResult>>> search(QString query, std::optional<QString> project,
                                                        std::int64_t limit, async::CancelToken cancel = {}) const;
  QCoro::Task<Result<NoteResult>> createNote(QString body, std::optional<QString> title,
                                             std::optional<QString> project, std::optional<QString> slug,
                                             async::CancelToken cancel = {}) const;

  // Ask, waiting on the model job when the answer is pending. onWait runs on the main thread.
  QCoro::Task<Result<Answer>> ask(QString question, std::optional<QString> project, std::function<void()> onWait,
                                  double maxWaitSeconds, std::optional<double> pollIntervalSeconds,
                                  async::CancelToken cancel = {}) const;
  static std::chrono::milliseconds askWaitInterval(std::optional<double> pollIntervalSeconds,
                                                   std::optional<std::int64_t> retryAfter);
  static bool isJobPath(const QString& path);

  // Sources.
  QCoro::Task<Result<SourcesPage>> sources(std::optional<QString> kind, std::optional<QString> project,
                                           std::int64_t limit, std::optional<QString> cursor,
                                           async::CancelToken cancel = {}) const;
  QCoro::Task<Result<std::vector<SourceProject>>> sourceProjects(std::optional<QString> kind,
                                                                 async::CancelToken cancel = {}) const;
  QCoro::Task<Result<SourceDetail>> source(QString id, async::CancelToken cancel = {}) const;

  // Device sign-in; never with a token, and only where a token may travel.
  QCoro::Task<Result<DeviceAuthorization>> deviceAuthorize(async::CancelToken cancel = {}) const;
  QCoro::Task<Result<DevicePoll>> devicePoll(QString deviceCode, async::CancelToken cancel = {}) const;
  static std::int64_t pollInterval(std::optional<std::int64_t> interval);

  // Workspace administration.
  QCoro::Task<Result<Usage>> usage(std::int64_t days, async::CancelToken cancel = {}) const;
  QCoro::Task<Result<BudgetSettings>> budgets(async::CancelToken cancel = {}) const;
  QCoro::Task<Result<std::vector<ModelConnection>>> models(async::CancelToken cancel = {}) const;
  QCoro::Task<Result<ModelConnection>> connectModel(ModelRole role, ModelConnectRequest request,
                                                    async::CancelToken cancel = {}) const;
  QCoro::Task<Result<void>> disconnectModel(ModelRole role, async::CancelToken cancel = {}) const;
  QCoro::Task<Result<std::vector<QString>>> discoverModels(ModelConnectRequest request,
                                                           async::CancelToken cancel = {}) const;
  QCoro::Task<Result<ProviderCatalog>> providerCatalog(async::CancelToken cancel = {}) const;
  QCoro::Task<Result<Me>> me(async::CancelToken cancel = {}) const;
  QCoro::Task<Result<std::vector<TokenSummary>>> tokens(async::CancelToken cancel = {}) const;
  QCoro::Task<Result<void>> revokeToken(QString prefix, async::CancelToken cancel = {}) const;
  QCoro::Task<Result<void>> graphProbe(async::CancelToken cancel = {}) const;

 private:
  // The road of every read: a GET of `path` whose 2xx body decodes as T.
  template <class T>
  QCoro::Task<Result<T>> get(QString path, QueryList query, async::CancelToken cancel, bool authorized = true) const;
  // The same for a body that wraps a list: the list alone.
  template <class Envelope, class List>
  QCoro::Task<Result<List>> getList(QString path, QueryList query, List Envelope::*member,
                                    async::CancelToken cancel) const;

  QUrl baseURL_;
  std::optional<QString> token_;  // never printed: this type has no stream or debug operator
  std::shared_ptr<HTTPTransport> transport_;
};

// The reply decoded as T, or the reply's failure.
template <class T>
Result<T> decoded(Result<ReplyBody> reply) {
  if (!reply) return std::unexpected(std::move(reply.error()));
  return APIClient::decode<T>(reply->bytes);
}

// Any 2xx reply is success, whatever its body.
Result<void> succeeded(Result<ReplyBody> reply);

// The list an envelope carries, or the envelope's failure.
template <class Envelope, class List>
Result<List> unwrapped(Result<Envelope> envelope, List Envelope::*member) {
  if (!envelope) return std::unexpected(std::move(envelope.error()));
  return std::move((*envelope).*member);
}

template <class T>
QCoro::Task<Result<T>> APIClient::get(QString path, QueryList query, async::CancelToken cancel, bool authorized) const {
  const APIClient self = *this;
  Result<ReplyBody> reply =
      co_await self.send(self.makeRequest("GET", path, query, nullptr, nullptr, authorized), std::move(cancel));
  co_return decoded<T>(std::move(reply));
}

template <class Envelope, class List>
QCoro::Task<Result<List>> APIClient::getList(QString path, QueryList query, List Envelope::*member,
                                             async::CancelToken cancel) const {
  auto getting = get<Envelope>(std::move(path), std::move(query), std::move(cancel));
  Result<Envelope> envelope = co_await std::move(getting);
  co_return unwrapped(std::move(envelope), member);
}

// One URL path segment: ASCII letters, digits and "-._~" kept, every other byte as %XX.
QString pathSegment(const QString& text);

}  // namespace velmora::kit::api
