/*
 * Passes the script calls of the view tests to one current transport and searches its record of
 * requests for the newest match. A restart swaps that transport, so answers, holds and counts from
 * before do not carry over, and a fixture has to script its answers after restarting.
 */
#include "scripted_service.hpp"

namespace velmora::bar::testing {

ScriptedService::ScriptedService(QObject* parent)
    : QObject(parent), transport_(std::make_shared<kit::testing::ScriptedTransport>()) {}

ScriptedService::~ScriptedService() { transport_->releaseAll(); }

std::shared_ptr<kit::testing::ScriptedTransport> ScriptedService::restart() {
  // Released before the swap, because afterwards release() reaches only the new transport.
  transport_->releaseAll();
  transport_ = std::make_shared<kit::testing::ScriptedTransport>();
  return transport_;
}

void ScriptedService::answer(const QString& method, const QString& path, int status, const QString& body) {
  transport_->on(method.toUtf8(), path, {kit::testing::Scripted::json(status, body.toUtf8())});
}

void ScriptedService::hold(const QString& method, const QString& path) { transport_->hold(method.toUtf8(), path); }

void ScriptedService::release(const QString& method, const QString& path) {
  transport_->release(method.toUtf8(), path);
}

int ScriptedService::sent(const QString& method, const QString& path) const {
  return static_cast<int>(transport_->count(method.toUtf8(), path));
}

const kit::api::HTTPRequest* ScriptedService::last(const QString& method, const QString& path) const {
  const auto& requests = transport_->requests();
  // Searched from the back, so the newest match wins. Callers read the result at once and do not
  // keep the pointer.
  for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
    if (it->method == method.toUtf8() && it->url.path(QUrl::FullyDecoded) == path) return &*it;
  }
  return nullptr;
}

QString ScriptedService::lastBody(const QString& method, const QString& path) const {
  const auto* request = last(method, path);
  // Empty both when nothing was sent and when the body was empty; sent() tells the two apart.
  return request ? QString::fromUtf8(request->body) : QString();
}

QString ScriptedService::lastQuery(const QString& method, const QString& path) const {
  const auto* request = last(method, path);
  return request ? request->url.query(QUrl::FullyEncoded) : QString();
}

}  // namespace velmora::bar::testing
