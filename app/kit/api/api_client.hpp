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

#include "kit/api/cancel_token.hpp"
#include "kit/api/failure.hpp"
#include "kit/api/http_transport.hpp"

namespace velmora::kit {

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
struct RunnerConnection;
enum class ModelRole : int;
enum class RunnerAgent;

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
  Result<HTTPRequest> makeRequest(const QByteArray& method, const QString& path, const QueryList& query,
                                  const JsonBody* json, const FormList* form, bool authorized = true) const;
  static QString formEncode(const FormList& pairs);
  // The body of a 2xx reply; every other status becomes APIError::from.
  QCoro::Task<Result<ReplyBody>> send(HTTPRequest request, CancelToken cancel = {}) const;
  static Failure transportError(TransportFailure failure);
  template <class T>
  static Result<T> decode(const QByteArray& data);  // kit/api/decode.hpp
  template <class T>
  QCoro::Task<Result<T>> get(QString path, QueryList query, CancelToken cancel = {}) const;  // kit/api/decode.hpp

  // Pages, search and notes.
  QCoro::Task<Result<std::vector<PageSummary>>> pages(std::int64_t limit, CancelToken cancel = {}) const;
  QCoro::Task<Result<Page>> page(QString slug, CancelToken cancel = {}) const;
  QCoro::Task<Result<Page>> savePage(QString slug, QString markdown, std::optional<std::int64_t> baseVersion,
                                     std::optional<QString> title, CancelToken cancel = {}) const;
  QCoro::Task<Result<std::vector<SearchResult>>> search(QString query, std::optional<QString> project,
                                                        std::int64_t limit, CancelToken cancel = {}) const;
  QCoro::Task<Result<NoteResult>> createNote(QString body, std::optional<QString> title,
                                             std::optional<QString> project, std::optional<QString> slug,
                                             CancelToken cancel = {}) const;

  // Ask, waiting on the model job when the answer is pending. onWait runs on the main thread.
  QCoro::Task<Result<Answer>> ask(QString question, std::optional<QString> project, std::function<void()> onWait,
                                  double maxWaitSeconds, std::optional<double> pollIntervalSeconds,
                                  CancelToken cancel = {}) const;
  static std::chrono::milliseconds askWaitInterval(std::optional<double> pollIntervalSeconds,
                                                   std::optional<std::int64_t> retryAfter);
  static bool isJobPath(const QString& path);

  // Sources.
  QCoro::Task<Result<SourcesPage>> sources(std::optional<QString> kind, std::optional<QString> project,
                                           std::int64_t limit, std::optional<QString> cursor,
                                           CancelToken cancel = {}) const;
  QCoro::Task<Result<std::vector<SourceProject>>> sourceProjects(std::optional<QString> kind,
                                                                 CancelToken cancel = {}) const;
  QCoro::Task<Result<SourceDetail>> source(QString id, CancelToken cancel = {}) const;

  // Device sign-in; never with a token, and only where a token may travel.
  QCoro::Task<Result<DeviceAuthorization>> deviceAuthorize(CancelToken cancel = {}) const;
  QCoro::Task<Result<DevicePoll>> devicePoll(QString deviceCode, CancelToken cancel = {}) const;
  static std::int64_t pollInterval(std::optional<std::int64_t> interval);

  // Workspace administration.
  QCoro::Task<Result<Usage>> usage(std::int64_t days, CancelToken cancel = {}) const;
  QCoro::Task<Result<BudgetSettings>> budgets(CancelToken cancel = {}) const;
  QCoro::Task<Result<std::vector<ModelConnection>>> models(CancelToken cancel = {}) const;
  QCoro::Task<Result<ModelConnection>> connectModel(ModelRole role, ModelConnectRequest request,
                                                    CancelToken cancel = {}) const;
  QCoro::Task<Result<void>> disconnectModel(ModelRole role, CancelToken cancel = {}) const;
  QCoro::Task<Result<std::vector<QString>>> discoverModels(ModelConnectRequest request,
                                                           CancelToken cancel = {}) const;
  QCoro::Task<Result<ProviderCatalog>> providerCatalog(CancelToken cancel = {}) const;
  QCoro::Task<Result<Me>> me(CancelToken cancel = {}) const;
  QCoro::Task<Result<std::vector<TokenSummary>>> tokens(CancelToken cancel = {}) const;
  QCoro::Task<Result<void>> revokeToken(QString prefix, CancelToken cancel = {}) const;
  QCoro::Task<Result<void>> graphProbe(CancelToken cancel = {}) const;

  // This machine as the workspace's local job runner.
  QCoro::Task<Result<std::vector<RunnerConnection>>> myRunners(CancelToken cancel = {}) const;
  QCoro::Task<Result<RunnerConnection>> setRunner(ModelRole role, RunnerAgent agent, QString model,
                                                  CancelToken cancel = {}) const;
  QCoro::Task<Result<void>> removeRunner(ModelRole role, CancelToken cancel = {}) const;

 private:
  QUrl baseURL_;
  std::optional<QString> token_;  // never printed: this type has no stream or debug operator
  std::shared_ptr<HTTPTransport> transport_;
};

// One URL path segment: ASCII letters, digits and "-._~" kept, every other byte as %XX.
QString pathSegment(const QString& text);

}  // namespace velmora::kit
