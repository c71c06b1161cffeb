/*
 * Takes each accepted socket through one request and one answer: the head is gathered as bytes
 * arrive, turned into a plan, fetched from the upstream, then written back before the socket
 * closes. The connection map is the shared record of which sockets are still live, so work that
 * resumes after a wait looks its socket up there first. A socket leaves the map through a single
 * method, which also cancels its fetch. The head timer, the page hanging up and a full close may
 * therefore come in any order.
 */
#include "kit/brain/brain_forwarder.hpp"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <array>

#include "kit/brain/log.hpp"

namespace velmora::kit::brain {
namespace {

QByteArray freshForwarderSecret() {
  // fillRange counts elements (8) where sizeof counts bytes (32), and hex doubles those 32 bytes
  // to 64 characters.
  std::array<quint32, 8> bits{};  // 256 bits
  QRandomGenerator::system()->fillRange(bits.data(), bits.size());
  return QByteArray(reinterpret_cast<const char*>(bits.data()), sizeof(bits)).toHex();
}

// An upstream status is passed on as it came, so one missing from this table still needs some
// phrase to keep the status line well formed.
QByteArray forwarderReason(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// A header line that could split the answer or smuggle another one is dropped whole.
bool headerIsWritable(const QByteArray& name, const QByteArray& value) {
  const auto plain = [](const QByteArray& text) {
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
  };
  // Only the name may not hold a colon, since the first colon ends it; a value such as an address
  // in Location needs its own.
  return !name.isEmpty() && !name.contains(':') && plain(name) && plain(value);
}

// `length` is what the caller is about to write, so a body that was replaced on the way is still
// announced correctly.
QByteArray forwarderHead(int status, const QList<QPair<QByteArray, QByteArray>>& headers, qsizetype length) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + forwarderReason(status) + "\r\n";
  for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
  head += "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
  return head;
}

}  // namespace

struct BrainForwarder::Connection {
  QTcpSocket* socket = nullptr;
  QByteArray received;
  QTimer headLimit;
  async::CancelToken cancel;
  // Set once a request is being served or refused; bytes that arrive later are then left unread.
  bool serving = false;
};

BrainForwarder::BrainForwarder(TargetSource target, std::shared_ptr<BrainUpstream> upstream, QObject* parent)
    : QObject(parent), target_(std::move(target)), upstream_(std::move(upstream)), secret_(freshForwarderSecret()) {}

BrainForwarder::~BrainForwarder() {
  // Fetches resumed by the cancel see the forwarder gone and touch nothing.
  lifetime_.end();
  close();
}

bool BrainForwarder::listen() {
  if (server_) return true;
  auto server = std::make_unique<QTcpServer>();
  if (!server->listen(QHostAddress::LocalHost, 0)) {
    qCWarning(lcBrain) << "the brain forwarder could not listen:" << server->errorString();
    return false;
  }
  port_ = server->serverPort();
  connect(server.get(), &QTcpServer::newConnection, this, &BrainForwarder::accept);
  // Kept only after success, so a failed call leaves no server behind and can be repeated.
  server_ = std::move(server);
  return true;
}

void BrainForwarder::close() {
  if (server_) server_->close();
  // forget erases the entry, so the loop takes the first one afresh each time. The sockets are
  // children of the server and must leave the map before the server is destroyed, or the map would
  // hold dangling pointers.
  while (!connections_.empty()) {
    QTcpSocket* socket = connections_.begin()->first;
    forget(socket);
  }
  server_.reset();
}

void BrainForwarder::accept() {
  // One newConnection signal may stand for several waiting sockets.
  while (server_ && server_->hasPendingConnections()) {
    QTcpSocket* socket = server_->nextPendingConnection();
    auto connection = std::make_unique<Connection>();
    connection->socket = socket;
    connection->cancel = lifetime_.token();
    connection->headLimit.setSingleShot(true);
    connect(&connection->headLimit, &QTimer::timeout, this, [this, socket] { answerEmpty(socket, 408); });
    connection->headLimit.start(headLimitMs);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHead(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
    connections_.emplace(socket, std::move(connection));
    // Bytes may have come in before readyRead was connected, and no further signal would announce
    // them. The entry must already be in the map, as readHead looks it up.
    readHead(socket);
  }
}

void BrainForwarder::forget(QTcpSocket* socket) {
  const auto found = connections_.find(socket);
  if (found == connections_.end()) return;
  // The page went: its fetch stops, nothing more is written.
  found->second->cancel.cancel();
  connections_.erase(found);
  // Disconnected before the abort, which would otherwise emit `disconnected` and call back in
  // here. The deletion is deferred because this may be running inside one of the socket's own
  // signals.
  disconnect(socket, nullptr, this, nullptr);
  socket->abort();
  socket->deleteLater();
}

void BrainForwarder::readHead(QTcpSocket* socket) {
  const auto found = connections_.find(socket);
  if (found == connections_.end() || found->second->serving) return;
  Connection& connection = *found->second;
  // Reads at most one byte beyond the limit, enough to tell a head that is too long from one that
  // just fits. With 1000 bytes held it asks for kMaxRequestHead - 999 more.
  connection.received += socket->read(kMaxRequestHead + 1 - connection.received.size());
  const qsizetype end = requestHeadEnd(connection.received);
  if (end < 0) {
    if (connection.received.size() > kMaxRequestHead) answerEmpty(socket, 431);
    return;
  }
  connection.serving = true;
  connection.headLimit.stop();
  const auto head = parseRequestHead(QByteArrayView(connection.received).first(end));
  if (!head) {
    answerEmpty(socket, 400);
    return;
  }
  serve(socket, *head, connection.cancel);  // runs on by itself; checks the lifetime after each wait
}

void BrainForwarder::answerEmpty(QTcpSocket* socket, int status) {
  const auto found = connections_.find(socket);
  if (found == connections_.end()) return;
  found->second->serving = true;
  found->second->headLimit.stop();
  socket->write(forwarderHead(status, {}, 0));
  // Closes only after the written bytes have gone out; the `disconnected` signal then leads to
  // forget.
  socket->disconnectFromHost();
}

// Does not look the socket up, so the caller must know that it is still live.
void BrainForwarder::answer(QTcpSocket* socket, const RequestHead& head, const UpstreamAnswer& answer) {
  QList<QPair<QByteArray, QByteArray>> headers;
  for (const auto& [name, value] : answer.headers) {
    if (headerIsWritable(name, value) && BrainWeb::passesHeader(QString::fromLatin1(name))) headers.append({name, value});
  }
  const bool withBody = head.method.toUpper() != "HEAD";
  socket->write(forwarderHead(answer.status, headers, withBody ? answer.body.size() : 0));
  if (withBody) socket->write(answer.body);
  socket->disconnectFromHost();
}

// The head and the token are taken by value because the coroutine outlives the caller's copies,
// and the connection may be erased while it waits.
QCoro::Task<> BrainForwarder::serve(QTcpSocket* socket, RequestHead head, async::CancelToken cancel) {
  const async::Alive alive = lifetime_.alive();
  const std::optional<BrainTarget> target = target_ ? target_() : std::nullopt;
  const ForwardPlan plan = planForward(head, origin(), secret_, target);
  if (const auto* empty = std::get_if<EmptyAnswer>(&plan)) {
    answerEmpty(socket, empty->status);
    co_return;
  }
  const UpstreamRequest request = std::get<UpstreamRequest>(plan);
  auto fetching = upstream_->fetch(request, cancel);
  auto fetched = co_await std::move(fetching);
  // `alive` has to be tested first: when the forwarder is gone, connections_ may not be touched.
  if (!alive || cancel.isCancelled() || !connections_.contains(socket)) co_return;

  if (!fetched) {
    if (fetched.error() == UpstreamFailure::TooLarge) qCInfo(lcBrain) << "a brain page answer was over the size limit";
    answerEmpty(socket, 502);
    co_return;
  }
  UpstreamAnswer reply = std::move(*fetched);
  // Only a successful session answer is reshaped. An upstream 401 keeps its own status and body,
  // while a 200 that yields no session becomes an empty 401.
  if (request.sessionRead && reply.status == 200) {
    auto session = BrainWeb::sessionShim(reply.body);
    if (!session) {
      answerEmpty(socket, 401);
      co_return;
    }
    reply.body = std::move(*session);
  }
  answer(socket, head, reply);
}

}  // namespace velmora::kit::brain
