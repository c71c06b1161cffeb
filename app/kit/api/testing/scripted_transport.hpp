#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <utility>
#include <vector>

#include "kit/api/http_transport.hpp"
#include "kit/async/cancel_token.hpp"

namespace velmora::kit::testing {

// One canned outcome: an HTTP reply, or no reply at all.
struct Scripted {
  int status = 200;
  QByteArray body = "{}";
  bool unreachable = false;

  static Scripted json(int status, QByteArray body) { return {status, std::move(body), false}; }
  static Scripted noConnection() { return {0, {}, true}; }
};

// Answers in process, by (method, decoded path); the last reply of a script repeats.
// Unscripted requests get 404 {"error":"no route"}. Every request is recorded when it
// arrives. A held route keeps its requests waiting (for pictures and checks of a state
// that lasts while a request runs) until it is released or the caller cancels; they are
// answered by the script as it stands at the release.
class ScriptedTransport final : public api::HTTPTransport {
 public:
  void on(const QByteArray& method, const QString& path, std::vector<Scripted> script);
  QCoro::Task<api::TransportResult> send(api::HTTPRequest request, async::CancelToken cancel) override;

  void hold(const QByteArray& method, const QString& path);
  void release(const QByteArray& method, const QString& path);
  void releaseAll();

  const std::vector<api::HTTPRequest>& requests() const { return requests_; }
  std::size_t count(const QByteArray& method, const QString& path) const;
  // Held requests that their caller cancelled (aborted) before the release.
  std::size_t cancelled(const QByteArray& method, const QString& path) const;

 private:
  struct Route {
    std::vector<Scripted> script;
    std::size_t next = 0;
  };
  std::map<std::pair<QByteArray, QString>, Route> routes_;
  std::map<std::pair<QByteArray, QString>, async::CancelToken> holds_;  // fired: released
  std::vector<api::HTTPRequest> requests_;
  std::vector<api::HTTPRequest> cancelled_;
};

}  // namespace velmora::kit::testing
