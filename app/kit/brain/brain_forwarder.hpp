#pragma once

#include <QByteArray>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "kit/async/lifetime.hpp"
#include "kit/brain/brain_upstream.hpp"
#include "kit/brain/brain_web.hpp"
#include "kit/brain/forward_plan.hpp"

class QTcpServer;
class QTcpSocket;

namespace velmora::kit::brain {

// One web view's way to the server: a listener on 127.0.0.1 that answers only requests
// carrying its secret, under the brain page rules, one request per connection. The server
// and token are asked for at the start of every request. A connection the page closes
// stops its fetch. Main thread only.
class BrainForwarder final : public QObject {
  Q_OBJECT

 public:
  using TargetSource = std::function<std::optional<BrainTarget>()>;

  // A head not complete within this long is answered 408.
  static constexpr int headLimitMs = 10'000;

  BrainForwarder(TargetSource target, std::shared_ptr<BrainUpstream> upstream, QObject* parent = nullptr);
  ~BrainForwarder() override;

  // Listens on a free port of 127.0.0.1; false when that failed.
  bool listen();
  // Stops listening and drops every connection and fetch.
  void close();
  PageOrigin origin() const { return {port_}; }
  // 256 random bits, hex: the value of the header the view adds. Never logged.
  const QByteArray& secret() const { return secret_; }
  int openConnections() const { return static_cast<int>(connections_.size()); }

 private:
  struct Connection;
  void accept();
  void readHead(QTcpSocket* socket);
  void forget(QTcpSocket* socket);
  void answerEmpty(QTcpSocket* socket, int status);
  void answer(QTcpSocket* socket, const RequestHead& head, const UpstreamAnswer& answer);
  QCoro::Task<> serve(QTcpSocket* socket, RequestHead head, async::CancelToken cancel);

  TargetSource target_;
  std::shared_ptr<BrainUpstream> upstream_;
  QByteArray secret_;
  quint16 port_ = 0;
  std::unique_ptr<QTcpServer> server_;
  std::map<QTcpSocket*, std::unique_ptr<Connection>> connections_;
  async::Lifetime lifetime_;
};

}  // namespace velmora::kit::brain
