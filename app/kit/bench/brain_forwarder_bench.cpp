// What the brain forwarder adds to the page's requests: 32 raw clients at once each read
// 1 KiB from the fake service, once directly and once through the forwarder; the counters
// give the added latency at the median and the 99th percentile. A 5 MiB script read through
// the forwarder is timed on its own.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "kit/brain/brain_forwarder.hpp"
#include "kit/brain/network_brain_upstream.hpp"
#include "support/fake_service.hpp"

namespace {

using velmora::kit::brain::BrainForwarder;
using velmora::kit::brain::BrainTarget;
using velmora::kit::brain::NetworkBrainUpstream;
using velmora::testing::FakeService;
using velmora::testing::Reply;

// One batch of requests: a time in milliseconds for each client, and the bytes received by all of
// them together.
struct BenchRound {
  std::vector<double> millis;
  qint64 bytes = 0;
};

// `clients` requests sent at once; each one's time from connect to the closed answer.
BenchRound forwarderBenchRound(quint16 port, const QByteArray& request, int clients) {
  std::vector<std::unique_ptr<QTcpSocket>> sockets;
  // Sized in full up front, one timer for each client, because the disconnect handlers index into
  // it later.
  std::vector<QElapsedTimer> started(static_cast<std::size_t>(clients));
  BenchRound round;
  // A client that has not finished when the wait below ends keeps -1.
  round.millis.assign(static_cast<std::size_t>(clients), -1);
  int open = clients;
  for (int i = 0; i < clients; ++i) {
    auto socket = std::make_unique<QTcpSocket>();
    QTcpSocket* raw = socket.get();
    started[static_cast<std::size_t>(i)].start();
    // The request can only go out once connected, so the measured time includes the TCP handshake.
    QObject::connect(raw, &QTcpSocket::connected, raw, [raw, request] { raw->write(request); });
    // The request asks for "Connection: close", so the disconnect marks the end of the answer and
    // no HTTP parsing is needed here.
    QObject::connect(raw, &QTcpSocket::disconnected, raw, [&, raw, i] {
      round.millis[static_cast<std::size_t>(i)] =
          static_cast<double>(started[static_cast<std::size_t>(i)].nsecsElapsed()) / 1e6;
      // Counts the raw answer, status line and headers included, not just the body.
      round.bytes += raw->readAll().size();
      --open;
    });
    raw->connectToHost(QStringLiteral("127.0.0.1"), port);
    sockets.push_back(std::move(socket));
  }
  // Waiting this way keeps processing events, without which no socket would connect or receive; it
  // gives up after 30 seconds.
  QTest::qWaitFor([&] { return open == 0; }, 30000);
  return round;
}

// Takes a copy because it sorts, leaving the caller's samples in order of arrival. The list must
// not be empty and share lies between 0 and 1.
double forwarderBenchPercentile(std::vector<double> values, double share) {
  std::ranges::sort(values);
  // The position is rounded down, with no interpolation: for 640 samples, 0.5 gives 319.5 and so
  // index 319, and 0.99 gives 632.61 and so index 632.
  return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

QByteArray forwarderBenchRequest(const QByteArray& target, quint16 port, const QByteArray& secret) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\nX-Velmora-Brain: " + secret +
         "\r\nConnection: close\r\n\r\n";
}

void ForwarderAddedLatency(benchmark::State& state) {
  FakeService fake;
  fake.on("GET", "/v1/graph", Reply::json(200, std::string(1024, 'x')));
  const QUrl server(QString::fromStdString(fake.url()));
  // The lambda refers to the local server address, which is declared earlier and so outlives the
  // forwarder.
  BrainForwarder forwarder([&] { return BrainTarget{server, QStringLiteral("tok")}; },
                           std::make_shared<NetworkBrainUpstream>());
  forwarder.listen();
  // Read after listen(), since the port is used to build the request.
  const quint16 port = forwarder.origin().port;
  const QByteArray through = forwarderBenchRequest("/v1/graph?limit=1", port, forwarder.secret());
  // The same target sent straight to the fake service, as the baseline to subtract.
  const QByteArray direct = forwarderBenchRequest("/v1/graph?limit=1", static_cast<quint16>(fake.port()), {});
  std::vector<double> viaForwarder;
  std::vector<double> viaDirect;
  for (auto _ : state) {
    // Both paths are measured in each iteration, so a slow spell of the machine tends to touch
    // both rather than one.
    const BenchRound forwarded = forwarderBenchRound(port, through, 32);
    const BenchRound straight = forwarderBenchRound(static_cast<quint16>(fake.port()), direct, 32);
    viaForwarder.insert(viaForwarder.end(), forwarded.millis.begin(), forwarded.millis.end());
    viaDirect.insert(viaDirect.end(), straight.millis.begin(), straight.millis.end());
  }
  // The difference between two percentiles, not the percentile of per-request differences:
  // forwarded and direct requests are not paired.
  state.counters["added_p50_ms"] =
      forwarderBenchPercentile(viaForwarder, 0.5) - forwarderBenchPercentile(viaDirect, 0.5);
  state.counters["added_p99_ms"] =
      forwarderBenchPercentile(viaForwarder, 0.99) - forwarderBenchPercentile(viaDirect, 0.99);
  state.counters["forwarded_p50_ms"] = forwarderBenchPercentile(viaForwarder, 0.5);
  state.counters["direct_p50_ms"] = forwarderBenchPercentile(viaDirect, 0.5);
}
// A fixed 20 iterations of 32 clients give 640 samples for each path, enough for the 99th
// percentile to fall below the single slowest one.
BENCHMARK(ForwarderAddedLatency)->Iterations(20)->Unit(benchmark::kMillisecond);

void ForwarderLargeScript(benchmark::State& state) {
  FakeService fake;
  // 5 << 20 is 5,242,880 bytes, the 5 MiB body.
  fake.on("GET", "/assets/app.js", Reply{200, std::string(5 << 20, 'j'), "text/javascript"});
  const QUrl server(QString::fromStdString(fake.url()));
  BrainForwarder forwarder([&] { return BrainTarget{server, QStringLiteral("tok")}; },
                           std::make_shared<NetworkBrainUpstream>());
  forwarder.listen();
  const QByteArray request = forwarderBenchRequest("/assets/app.js", forwarder.origin().port, forwarder.secret());
  qint64 bytes = 0;
  // One client at a time, so this measures throughput of a single large answer and not contention.
  for (auto _ : state) bytes += forwarderBenchRound(forwarder.origin().port, request, 1).bytes;
  // Lets the library report bytes per second; the total includes the response headers.
  state.SetBytesProcessed(bytes);
}
BENCHMARK(ForwarderLargeScript)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must exist before the benchmarks run, as their sockets and timed waits depend on Qt's event
  // handling.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
