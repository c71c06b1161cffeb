// The updater's download and verification of a 100 MiB release on loopback, against
// `sha256sum` on the same file: the kit's digest alone, and download plus digest, from the
// fake service of the tests and from a plain file server of this bench (a thread that answers
// with sendfile), which shows the client's own figure where the fake is the ceiling.
// `max_stall_ms` is the longest the main thread went without turning its event loop (a 5 ms
// timer's largest gap), which the window would show as a stall.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <thread>

#include "kit/update/file_digest.hpp"
#include "kit/update/update_download.hpp"
#include "support/fake_service.hpp"

namespace {

constexpr qint64 kReleaseBytes = qint64(100) << 20;

struct DownloadBenchSetup {
  QTemporaryDir dir;
  QString file = dir.filePath(QStringLiteral("release.tar.gz"));
  std::string body;
  velmora::testing::FakeService service;

  DownloadBenchSetup() {
    body.resize(static_cast<std::size_t>(kReleaseBytes));
    std::mt19937_64 random(7);
    for (std::size_t i = 0; i + 8 <= body.size(); i += 8) {
      const std::uint64_t word = random();
      std::memcpy(body.data() + i, &word, 8);
    }
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(body.data(), static_cast<qint64>(body.size()));
    out.close();
    service.on("GET", "/release.tar.gz", velmora::testing::Reply{200, body, "application/gzip"});
    service.on("GET", "/release.tar.gz.sha256", velmora::testing::Reply{200, std::string(64, 'a'), "text/plain"});
  }
};

// Serves one file over HTTP/1.1 on loopback from its own thread: each request gets the whole
// file with its length (sendfile), whatever the path; one connection at a time.
class StaticFileServer {
 public:
  explicit StaticFileServer(const QString& file) : path_(QFile::encodeName(file).toStdString()) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 4);
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~StaticFileServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1/release.tar.gz").arg(port_); }

 private:
  void serve() {
    while (!stopping_) {
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      answer(client);
      ::close(client);
    }
  }
  void answer(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = ::read(client, buffer, sizeof buffer);
      if (got <= 0) return;
      request.append(buffer, static_cast<std::size_t>(got));
    }
    const int file = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    ::fstat(file, &status);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/gzip\r\nContent-Length: " +
                             std::to_string(status.st_size) + "\r\nConnection: close\r\n\r\n";
    ::write(client, head.data(), head.size());
    off_t offset = 0;
    while (offset < status.st_size && ::sendfile(client, file, &offset, static_cast<std::size_t>(status.st_size - offset)) > 0) {
    }
    ::close(file);
  }

  std::string path_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

DownloadBenchSetup& downloadBenchSetup() {
  static DownloadBenchSetup setup;
  return setup;
}

// The largest gap between turns of the event loop while it runs.
class StallWatch {
 public:
  StallWatch() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      maxGap_ = std::max(maxGap_, clock_.restart());
    });
    clock_.start();
    timer_.start(5);
  }
  double maxMillis() const { return static_cast<double>(maxGap_); }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 maxGap_ = 0;
};

void BM_Sha256sumTool(benchmark::State& state) {
  auto& setup = downloadBenchSetup();
  for (auto _ : state) {
    QProcess tool;
    tool.start(QStringLiteral("sha256sum"), {setup.file});
    tool.waitForFinished(-1);
    benchmark::DoNotOptimize(tool.readAllStandardOutput());
  }
  state.SetBytesProcessed(state.iterations() * kReleaseBytes);
}
BENCHMARK(BM_Sha256sumTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Verify(benchmark::State& state) {
  auto& setup = downloadBenchSetup();
  for (auto _ : state) benchmark::DoNotOptimize(velmora::kit::update::sha256(setup.file));
  state.SetBytesProcessed(state.iterations() * kReleaseBytes);
}
BENCHMARK(BM_Verify)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What the fake service itself allows: a plain client fetching the same body.
void BM_CurlFromTheFake(benchmark::State& state) {
  auto& setup = downloadBenchSetup();
  const QString url = QString::fromStdString(setup.service.url() + "/release.tar.gz");
  for (auto _ : state) {
    QProcess tool;
    tool.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("/dev/null"), url});
    tool.waitForFinished(-1);
  }
  state.SetBytesProcessed(state.iterations() * kReleaseBytes);
}
BENCHMARK(BM_CurlFromTheFake)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

QCoro::Task<bool> downloadAndVerify(QNetworkAccessManager& network, QString url, QString path) {
  using namespace velmora::kit::update;
  auto download = downloadAsset(network, assetRequest(QUrl(url), QStringLiteral("0.0.0")), path, qint64(512) << 20,
                                [](double) {}, velmora::kit::async::CancelToken());
  const auto failure = co_await std::move(download);
  if (failure) co_return false;
  auto hashing = QtConcurrent::run([path] { return sha256(path); });
  const auto digest = co_await std::move(hashing);
  co_return digest.has_value();
}

// Downloads and verifies from `url` while a watch measures the main thread's stalls.
void downloadAndVerifyRounds(benchmark::State& state, const QString& url) {
  auto& setup = downloadBenchSetup();
  QNetworkAccessManager network;
  // As in an install, the small checksum file comes first: the manager's first request
  // sets it up, which is not the download's doing.
  QCoro::waitFor(velmora::kit::update::fetchAsset(network, velmora::kit::update::assetRequest(QUrl(url + QStringLiteral(".sha256")), QStringLiteral("0.0.0")), 1023, velmora::kit::async::CancelToken()));
  double stall = 0;
  int round = 0;
  for (auto _ : state) {
    const QString path = setup.dir.filePath(QStringLiteral("download-%1").arg(round++));
    StallWatch watch;
    const bool ok = QCoro::waitFor(downloadAndVerify(network, url, path));
    stall = std::max(stall, watch.maxMillis());
    QFile::remove(path);
    if (!ok) state.SkipWithError("the download failed");
  }
  state.SetBytesProcessed(state.iterations() * kReleaseBytes);
  state.counters["max_stall_ms"] = stall;
}

void BM_DownloadAndVerify(benchmark::State& state) {
  downloadAndVerifyRounds(state, QString::fromStdString(downloadBenchSetup().service.url() + "/release.tar.gz"));
}
BENCHMARK(BM_DownloadAndVerify)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DownloadAndVerifyFromAFileServer(benchmark::State& state) {
  const StaticFileServer server(downloadBenchSetup().file);
  downloadAndVerifyRounds(state, server.url());
}
BENCHMARK(BM_DownloadAndVerifyFromAFileServer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What the file server allows a plain client.
void BM_CurlFromAFileServer(benchmark::State& state) {
  const StaticFileServer server(downloadBenchSetup().file);
  for (auto _ : state) {
    QProcess tool;
    tool.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("/dev/null"), server.url()});
    tool.waitForFinished(-1);
  }
  state.SetBytesProcessed(state.iterations() * kReleaseBytes);
}
BENCHMARK(BM_CurlFromAFileServer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same watch over an idle event loop: what the machine's load alone costs the main thread.
void BM_IdleLoopStall(benchmark::State& state) {
  double stall = 0;
  for (auto _ : state) {
    StallWatch watch;
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    stall = std::max(stall, watch.maxMillis());
  }
  state.counters["max_stall_ms"] = stall;
}
BENCHMARK(BM_IdleLoopStall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
