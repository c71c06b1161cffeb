// What the brain forwarder adds to the page's requests: 32 raw clients at once each read
// 1 KiB from a server, once directly and once through the forwarder; the counters give the
// added latency at the median and the 99th percentile. A 5 MiB script read through the
// forwarder is timed on its own.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "kit/brain/brain_forwarder.hpp"
#include "kit/brain/network_brain_upstream.hpp"

namespace {

using velmora::kit::brain::BrainForwarder;
using velmora::kit::brain::BrainTarget;
using velmora::kit::brain::NetworkBrainUpstream;

// Answers each GET with the body of its path, on its own thread's event loop, keeping a
// connection open between requests unless asked to close it, as a real server does. Its
// cost per request is small and does not grow with the connections held open, so the two
// rounds compare the forwarder and nothing else.
class ForwarderBenchServer final : public QTcpServer {
 public:
  explicit ForwarderBenchServer(std::map<QByteArray, QByteArray> bodies) : bodies_(std::move(bodies)) {}

 protected:
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QTcpSocket(this);
    socket->setSocketDescriptor(descriptor);
    auto pending = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pending] {
      pending->append(socket->readAll());
      for (qsizetype end = pending->indexOf("\r\n\r\n"); end >= 0; end = pending->indexOf("\r\n\r\n")) {
        const QByteArray head = pending->first(end);
        pending->remove(0, end + 4);
        QByteArray target = head.split(' ').value(1);
        if (const qsizetype query = target.indexOf('?'); query >= 0) target.truncate(query);
        const auto found = bodies_.find(target);
        const QByteArray body = found == bodies_.end() ? QByteArray() : found->second;
        const bool close = head.toLower().contains("\r\nconnection: close");
        socket->write(QByteArray(found == bodies_.end() ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 200 OK") +
                      "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                      QByteArray::number(body.size()) + (close ? "\r\nConnection: close" : "") + "\r\n\r\n" + body);
        if (close) {
          socket->disconnectFromHost();
          return;
        }
      }
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }

 private:
  std::map<QByteArray, QByteArray> bodies_;
};

// The bench's server on a thread of its own.
class ForwarderBenchUpstream {
 public:
  explicit ForwarderBenchUpstream(std::map<QByteArray, QByteArray> bodies) {
    thread_.start();
    anchor_.moveToThread(&thread_);
    QMetaObject::invokeMethod(
        &anchor_,
        [this, &bodies] {
          server_ = new ForwarderBenchServer(std::move(bodies));
          server_->listen(QHostAddress::LocalHost);
          port_ = server_->serverPort();
        },
        Qt::BlockingQueuedConnection);
  }
  ~ForwarderBenchUpstream() {
    QMetaObject::invokeMethod(&anchor_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
  }
  ForwarderBenchUpstream(const ForwarderBenchUpstream&) = delete;
  ForwarderBenchUpstream& operator=(const ForwarderBenchUpstream&) = delete;

  quint16 port() const { return port_; }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port_)); }

 private:
  QThread thread_;
  QObject anchor_;
  ForwarderBenchServer* server_ = nullptr;
  quint16 port_ = 0;
};

struct BenchRound {
  std::vector<double> millis;
  qint64 bytes = 0;
};

// `clients` requests sent at once; each one's time from connect to the closed answer.
BenchRound forwarderBenchRound(quint16 port, const QByteArray& request, int clients) {
  std::vector<std::unique_ptr<QTcpSocket>> sockets;
  std::vector<QElapsedTimer> started(static_cast<std::size_t>(clients));
  BenchRound round;
  round.millis.assign(static_cast<std::size_t>(clients), -1);
  int open = clients;
  // Woken by the last answer: a polling wait would add its own sleeps to every step.
  QEventLoop answered;
  QTimer::singleShot(30000, &answered, &QEventLoop::quit);
  for (int i = 0; i < clients; ++i) {
    auto socket = std::make_unique<QTcpSocket>();
    QTcpSocket* raw = socket.get();
    started[static_cast<std::size_t>(i)].start();
    QObject::connect(raw, &QTcpSocket::connected, raw, [raw, request] { raw->write(request); });
    QObject::connect(raw, &QTcpSocket::disconnected, raw, [&, raw, i] {
      round.millis[static_cast<std::size_t>(i)] =
          static_cast<double>(started[static_cast<std::size_t>(i)].nsecsElapsed()) / 1e6;
      round.bytes += raw->readAll().size();
      if (--open == 0) answered.quit();
    });
    raw->connectToHost(QStringLiteral("127.0.0.1"), port);
    sockets.push_back(std::move(socket));
  }
  answered.exec();
  return round;
}

// The readers on a thread of their own, as the web engine's are in processes of their own: the
// forwarder's thread then does the forwarder's work only.
BenchRound forwarderBenchRoundAside(quint16 port, const QByteArray& request, int clients) {
  BenchRound round;
  std::unique_ptr<QThread> readers(QThread::create([&] { round = forwarderBenchRound(port, request, clients); }));
  QEventLoop done;
  QObject::connect(readers.get(), &QThread::finished, &done, &QEventLoop::quit);
  readers->start();
  done.exec();
  readers->wait();
  return round;
}

double forwarderBenchPercentile(std::vector<double> values, double share) {
  std::ranges::sort(values);
  return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

QByteArray forwarderBenchRequest(const QByteArray& target, quint16 port, const QByteArray& secret) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\nX-Velmora-Brain: " + secret +
         "\r\nConnection: close\r\n\r\n";
}

void ForwarderAddedLatency(benchmark::State& state) {
  ForwarderBenchUpstream upstream({{"/v1/graph", QByteArray(1024, 'x')}});
  const QUrl server = upstream.url();
  BrainForwarder forwarder([&] { return BrainTarget{server, QStringLiteral("tok")}; },
                           std::make_shared<NetworkBrainUpstream>());
  forwarder.listen();
  const quint16 port = forwarder.origin().port;
  const QByteArray through = forwarderBenchRequest("/v1/graph?limit=1", port, forwarder.secret());
  const QByteArray direct = forwarderBenchRequest("/v1/graph?limit=1", upstream.port(), {});
  std::vector<double> viaForwarder;
  std::vector<double> viaDirect;
  const int clients = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const BenchRound forwarded = forwarderBenchRoundAside(port, through, clients);
    const BenchRound straight = forwarderBenchRoundAside(upstream.port(), direct, clients);
    viaForwarder.insert(viaForwarder.end(), forwarded.millis.begin(), forwarded.millis.end());
    viaDirect.insert(viaDirect.end(), straight.millis.begin(), straight.millis.end());
  }
  state.counters["added_p50_ms"] =
      forwarderBenchPercentile(viaForwarder, 0.5) - forwarderBenchPercentile(viaDirect, 0.5);
  state.counters["added_p99_ms"] =
      forwarderBenchPercentile(viaForwarder, 0.99) - forwarderBenchPercentile(viaDirect, 0.99);
  state.counters["forwarded_p50_ms"] = forwarderBenchPercentile(viaForwarder, 0.5);
  state.counters["direct_p50_ms"] = forwarderBenchPercentile(viaDirect, 0.5);
}
// One reader alone, then 32 at once.
BENCHMARK(ForwarderAddedLatency)->Arg(1)->Arg(32)->Iterations(20)->Unit(benchmark::kMillisecond);

void ForwarderLargeScript(benchmark::State& state) {
  ForwarderBenchUpstream upstream({{"/assets/app.js", QByteArray(5 << 20, 'j')}});
  const QUrl server = upstream.url();
  BrainForwarder forwarder([&] { return BrainTarget{server, QStringLiteral("tok")}; },
                           std::make_shared<NetworkBrainUpstream>());
  forwarder.listen();
  const QByteArray request = forwarderBenchRequest("/assets/app.js", forwarder.origin().port, forwarder.secret());
  qint64 bytes = 0;
  for (auto _ : state) bytes += forwarderBenchRoundAside(forwarder.origin().port, request, 1).bytes;
  state.SetBytesProcessed(bytes);
}
BENCHMARK(ForwarderLargeScript)->Unit(benchmark::kMillisecond);

}  // namespace
