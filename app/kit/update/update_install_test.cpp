#include "kit/api/testing/printers.hpp"
#include "kit/update/update_error.hpp"
#include "kit/update/update_model.hpp"
#include "kit/update/testing/release_kit.hpp"

#include "support/fake_service.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

namespace velmora::kit::update {
namespace {

using State = UpdateModel::State;
using kit::testing::TarEntry;
using velmora::testing::FakeService;
using velmora::testing::Reply;
using Type = TarEntry::Type;

// These paths must match the asset names in the feed, which SetUp bases on the fake host's
// /assets. They also serve as the lookup keys of CuttingAssetServer.
constexpr const char* kPayloadPath = "/assets/Velmora-linux-x86_64.tar.gz";
constexpr const char* kChecksumPath = "/assets/Velmora-linux-x86_64.tar.gz.sha256";
constexpr const char* kSignaturePath = "/assets/Velmora-linux-x86_64.tar.gz.sha256.sig";

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike.
// relaunched() relies on this to give "" when there is no marker.
QByteArray readInstallFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Missing parent folders are created and old content is replaced. `extra` is added to the
// permissions the file already has, so the default leaves them as they are. A failed open ends
// this helper but not its caller.
void writeInstallFile(const QString& path, const QByteArray& bytes, QFile::Permissions extra = {}) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
  file.close();
  file.setPermissions(file.permissions() | extra);
}

// Every name and file digest below a folder, links as their targets.
QByteArray treeDigest(const QString& root) {
  // A folder adds just its name, so a stray empty folder changes the result too. Modes and times
  // are not part of it.
  QStringList lines;
  // Hidden and System bring in dot files and links whose target is gone. Without FollowSymlinks
  // the iterator does not descend into linked folders, so the walk stays below the root.
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    QString line = QDir(root).relativeFilePath(path);
    // Asked before isFile(), which follows links: a link to a file would otherwise be recorded by
    // the content of its target.
    if (info.isSymLink()) {
      line += u" -> "_qs + info.symLinkTarget();
    } else if (info.isFile()) {
      line += u" "_qs + QString::fromLatin1(QCryptographicHash::hash(readInstallFile(path), QCryptographicHash::Sha256).toHex());
    }
    lines << line;
  }
  // The iterator promises no order, so the lines are sorted to make two digests of the same tree
  // equal.
  lines.sort();
  return lines.join(u'\n').toUtf8();
}

// A loopback server that answers each asset in full, except the payload, which it cuts off
// halfway and then closes: announcing the whole length, or announcing none.
class CuttingAssetServer {
 public:
  CuttingAssetServer(std::map<QByteArray, QByteArray> assets, bool announceLength)
      : assets_(std::move(assets)), announceLength_(announceLength) {
    // No port is given, so the system picks a free one. base() reads it back and is useful only
    // once this call has succeeded.
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        // The socket is the context object, so the handler goes away with it.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QString base() const { return u"http://127.0.0.1:%1/assets"_qs.arg(server_.serverPort()); }

 private:
  // Takes what has arrived as the whole request. In "GET /assets/x HTTP/1.1" the path begins at
  // index 4 and the next space is at 13, so mid(4, 9) gives "/assets/x".
  void answer(QTcpSocket* socket) {
    const QByteArray request = socket->readAll();
    const QByteArray path = request.mid(4, request.indexOf(' ', 4) - 4);
    const auto asset = assets_.find(path);
    if (asset == assets_.end()) {
      socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    } else if (!path.endsWith(".tar.gz")) {
      socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(asset->second.size()) +
                    "\r\nConnection: close\r\n\r\n" + asset->second);
    } else {
      QByteArray head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
      // With a length the client can tell that bytes are missing. Without one, the close marks the
      // end of the body, so half a payload looks complete and it is left to the digest to refuse
      // it.
      if (announceLength_) head += "Content-Length: " + QByteArray::number(asset->second.size()) + "\r\n";
      socket->write(head + "\r\n" + asset->second.left(asset->second.size() / 2));
    }
    // Closes once the bytes already written have gone out, so the half answer does arrive.
    socket->disconnectFromHost();
  }

  std::map<QByteArray, QByteArray> assets_;
  bool announceLength_;
  // Declared last, so it is destroyed first, along with the sockets it owns, while the map their
  // handlers read still exists.
  QTcpServer server_;
};

// A release folder playing the running app, a fake release host on loopback, and the model.
class UpdateInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(QFile::encodeName(opt_).constData(), 0755);
    // The mode is set by chmod and not left to the umask, because a parent folder that others may
    // write to rules out an install in place, as the last test shows.
    QDir().mkpath(opt_);
    ::chmod(QFile::encodeName(opt_).constData(), 0755);
    // The old program would write "old" to the marker, so a relaunch of the wrong build can be
    // told from one of the new build and from none.
    writeInstallFile(root_ + u"/bin/VelmoraBar"_qs, "#!/bin/sh\necho old > '" + marker_.toUtf8() + "'\n", QFile::ExeOwner);
    writeInstallFile(root_ + u"/manifest.json"_qs, R"({"id":"app.velmora.bar","version":"1.2.0"})");
    // Gives the install's work folder a private place where expectNothingLeft() can look. Child
    // processes inherit the variable, so the old build uses the same place.
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    // The baseline for later comparisons. Code that changes the installed files on purpose has to
    // take it again, as installOldBuild() does.
    before_ = treeDigest(root_);
    service_.on("GET", "/releases", Reply{200, kit::testing::feedWithRelease("1.3.0", service_.url() + "/assets")});
  }
  void TearDown() override {
    qunsetenv("XDG_RUNTIME_DIR");
    if (app_.state() != QProcess::NotRunning) {
      app_.kill();
      app_.waitForFinished();
    }
  }

  // The new release: its program notes which version started.
  std::vector<TarEntry> newRelease(const std::vector<TarEntry>& extra = {}, const std::vector<TarEntry>& unlisted = {}) {
    // Entries in `unlisted` go into the tarball without a line in SHA256SUMS, while those in
    // `extra` are listed. A case that must fail for another reason than a missing sum depends on
    // choosing the right one.
    return kit::testing::releaseTree("1.3.0", "#!/bin/sh\necho 1.3.0 > '" + marker_.toStdString() + "'\n", extra, unlisted);
  }
  // Serves the tarball of `entries` with a checksum file signed by `signer`.
  void publish(const std::vector<TarEntry>& entries, const kit::testing::TestKey* signer = nullptr,
               std::optional<std::string> checksumOverride = std::nullopt) {
    const QString path = work_.filePath(u"release.tar.gz"_qs);
    // Tests publish several times at the same path, so the previous tarball goes first.
    QFile::remove(path);
    ASSERT_TRUE(kit::testing::writeTarball(path, entries));
    payload_ = readInstallFile(path).toStdString();
    const std::string checksum = checksumOverride.value_or(kit::testing::sha256Hex(payload_) + "  Velmora-linux-x86_64.tar.gz\n");
    service_.on("GET", kPayloadPath, Reply{200, payload_, "application/gzip"});
    service_.on("GET", kChecksumPath, Reply{200, checksum, "text/plain"});
    // The signature covers the text of the checksum file, not the payload. An overridden checksum
    // is signed as well, so such a case gets past the signature check and fails on the checksum
    // itself.
    const QByteArray signature = (signer ? signer : &key_)->sign(QByteArray::fromStdString(checksum));
    service_.on("GET", kSignaturePath, Reply{200, signature.toStdString(), "application/octet-stream"});
  }

  // Besides filling in the settings, this starts app_, which can run one process at a time. A test
  // that calls it in a loop must end the old process before the next round.
  UpdateEnvironment environment() {
    UpdateEnvironment e;
    e.settingsPath = work_.filePath(u"VelmoraBar.conf"_qs);
    e.currentVersion = u"1.2.0"_qs;
    e.executablePath = root_ + u"/bin/VelmoraBar"_qs;
    e.cacheHome = work_.filePath(u"cache"_qs);
    e.feedURL = QUrl(QString::fromStdString(service_.url() + "/releases"));
    e.releasePageURL = QUrl(u"https://releases.example/all"_qs);
    e.keys = {key_.publicKey()};
    // The fake host speaks plain HTTP on loopback, which this setting lets the model accept.
    e.hosts = ReleaseHosts::AlsoLoopbackHttp;
    // A stand-in process plays the running app: the script waits for it, quitting ends it.
    app_.start(u"sleep"_qs, {u"60"_qs});
    // The process id is known only after the start, and the swap script is given that id to wait
    // for.
    app_.waitForStarted();
    e.pid = app_.processId();
    e.quit = [this] { app_.terminate(); };
    e.quitGrace = std::chrono::milliseconds(1500);
    return e;
  }

  // Checks, installs and waits until the model settles; gives the final state.
  State runInstall(UpdateModel& model) {
    QCoro::waitFor(model.check(true));
    if (model.state() != State::Available) return model.state();
    model.installUpdate();
    // Failed and Installing are where an install comes to rest here. A cancelled one goes back to
    // Available and would run into the time limit, so tests that cancel do their own waiting.
    if (!QTest::qWaitFor([&] { return model.state() == State::Failed || model.state() == State::Installing; }, 30'000)) {
      ADD_FAILURE() << "the install did not settle";
    }
    return model.state();
  }

  // The old build: the kit's test program copied in as the installed app, listed in SHA256SUMS
  // as a release lists its files.
  void installOldBuild() {
    const QString program = root_ + u"/bin/VelmoraBar"_qs;
    // QFile::copy does not overwrite, so the shell script from SetUp has to go first.
    QFile::remove(program);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_UPDATE_OLD_BUILD), program));
    QByteArray sums;
    for (const char* name : {"bin/VelmoraBar", "manifest.json"}) {
      // One line is 64 hex digits, two spaces and the path relative to the release folder.
      sums += QCryptographicHash::hash(readInstallFile(root_ + u'/' + QLatin1String(name)), QCryptographicHash::Sha256)
                  .toHex() +
              "  " + name + "\n";
    }
    writeInstallFile(root_ + u"/SHA256SUMS"_qs, sums);
    before_ = treeDigest(root_);
  }

  // Runs the installed old build to its end, under `wrapper` (such as prlimit) when given;
  // gives what it printed: "installing" or "failed: <text>".
  QString runOldBuild(QStringList wrapper = {}, QStringList extra = {}) {
    QStringList command = wrapper;
    command << root_ + u"/bin/VelmoraBar"_qs << u"--feed"_qs << QString::fromStdString(service_.url() + "/releases")
            << u"--key"_qs << QString::fromLatin1(key_.publicKey().toBase64()) << u"--version"_qs << u"1.2.0"_qs
            << u"--home"_qs << work_.path() << extra;
    QProcess old;
    // Errors go straight to the test's own output, which keeps standard output down to the one
    // line that is compared.
    old.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // takeFirst() removes the program and leaves its arguments. With the wrapper {prlimit,
    // --fsize=1024, --}, prlimit is started and the old build's path becomes one of its arguments.
    old.start(command.takeFirst(), command);
    // qWaitFor keeps this process's event loop turning while the old build runs, where
    // waitForFinished() would block it.
    if (!old.waitForStarted() || !QTest::qWaitFor([&] { return old.state() == QProcess::NotRunning; }, 60'000)) {
      old.kill();
      old.waitForFinished();
      return u"did not end"_qs;
    }
    return QString::fromUtf8(old.readAllStandardOutput()).trimmed();
  }

  // Waits up to `tenths` tenths of a second, so 10 seconds by default, and stops as soon as the
  // marker exists. Tests that expect no relaunch pass a small number and compare with "".
  QByteArray relaunched(int tenths = 100) {
    for (int i = 0; i < tenths && !QFile::exists(marker_); ++i) QTest::qWait(100);
    return readInstallFile(marker_).trimmed();
  }

  // Nothing of an update is left: no staging, backup, download or work folder.
  void expectNothingLeft(const char* what) {
    // The app's parent folder may hold the app and nothing else; hidden names count as leftovers
    // too.
    EXPECT_EQ(QDir(opt_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{u"Velmora"_qs})
        << what;
    // A folder that does not exist lists as empty, so an install that failed before its download
    // passes as well.
    EXPECT_TRUE(QDir(work_.filePath(u"cache/Velmora/updates"_qs)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        << what;
    EXPECT_TRUE(QDir(runtime_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) << what;
  }

  // Declared before opt_, root_ and marker_, whose initial values are built from it in declaration
  // order.
  QTemporaryDir work_;
  QTemporaryDir runtime_;
  QString opt_ = work_.filePath(u"opt"_qs);
  QString root_ = opt_ + u"/Velmora"_qs;
  QString marker_ = work_.filePath(u"relaunched"_qs);
  QByteArray before_;
  std::string payload_;
  FakeService service_;
  kit::testing::TestKey key_;
  QProcess app_;
};

TEST_F(UpdateInstallTest, TheOldBuildInstallsTheNewOneWhichIsRelaunched) {
  installOldBuild();
  // A payload of several MiB arrives in several pieces, each written on its own turn.
  std::string data;
  // Hex digests hardly repeat, so gzip can do little more than halve them. 65,536 rounds of 64
  // characters make 4 MiB, which leaves the tarball above the 1 MiB asserted below.
  for (int i = 0; data.size() < (std::size_t(4) << 20); ++i) data += kit::testing::sha256Hex(std::to_string(i));
  publish(newRelease({{"Velmora/lib/", Type::Folder},
                      {"Velmora/lib/libx.so.1", Type::File, "lib"},
                      {"Velmora/lib/data", Type::File, data}}));
  ASSERT_GT(payload_.size(), std::size_t(1) << 20);
  EXPECT_EQ(runOldBuild(), u"installing"_qs);
  // The old build has already ended here. The script swaps the folders and relaunches afterwards,
  // which is why the marker is waited for.
  EXPECT_EQ(relaunched(), "1.3.0");
  EXPECT_EQ(readInstallFile(root_ + u"/lib/libx.so.1"_qs), "lib");
  EXPECT_EQ(readInstallFile(root_ + u"/lib/data"_qs).toStdString(), data);
  EXPECT_TRUE(readInstallFile(root_ + u"/manifest.json"_qs).contains("1.3.0"));
  // The work folder can outlive the relaunch for a moment, so it gets its own wait before the
  // check for leftovers.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(runtime_.path()).isEmpty(); }, 5000)) << "the script kept its work folder";
  expectNothingLeft("after a swap");
  // The payload was fetched only after the signed checksum, and once.
  const auto requests = service_.requests();
  // Guards the indexing below. Request 0 is the feed, and the other three follow the order in
  // which installSteps() fetches.
  ASSERT_GE(requests.size(), 4u);
  EXPECT_EQ(requests[1].path, kChecksumPath);
  EXPECT_EQ(requests[2].path, kSignaturePath);
  EXPECT_EQ(requests[3].path, kPayloadPath);
  EXPECT_EQ(service_.requests("GET", kPayloadPath).size(), 1u);
}

TEST_F(UpdateInstallTest, EachFailureLeavesTheInstallAsItWasAndNothingBehind) {
  // Its public key is not among the keys in environment(), so what it signs is well formed but not
  // accepted.
  kit::testing::TestKey other;
  // Several cases sit at a limit. The checksum file may have 1,023 bytes, so 1,024 is the first
  // size refused. With 63 digits the checksum does not parse; with 64 it does, and the install
  // gets as far as comparing it with the payload's digest.
  const struct {
    const char* what;
    std::function<void()> serve;
    QString text;
  } cases[] = {
      {"signed by another key", [&] { publish(newRelease(), &other); }, updateErrorText(UpdateError::Signer)},
      {"a bad signature",
       [&] {
         publish(newRelease());
         // 64 bytes is the right length, so this gets past the size check and fails when the
         // signature is verified. The case of 63 bytes stops at the size check.
         service_.on("GET", kSignaturePath, Reply{200, std::string(64, 's'), "application/octet-stream"});
       },
       updateErrorText(UpdateError::Signer)},
      {"a signature of 63 bytes",
       [&] {
         publish(newRelease());
         service_.on("GET", kSignaturePath, Reply{200, std::string(63, 's'), "application/octet-stream"});
       },
       updateErrorText(UpdateError::Signer)},
      {"no signature", [&] { publish(newRelease()); service_.on("GET", kSignaturePath, Reply{404, "{}"}); },
       updateErrorText(UpdateError::Signer)},
      {"a checksum file of 1,024 bytes", [&] { publish(newRelease(), nullptr, std::string(1024, 'a')); },
       updateErrorText(UpdateError::BadChecksumFile)},
      {"a checksum of 63 digits", [&] { publish(newRelease(), nullptr, std::string(63, 'a') + "\n"); },
       updateErrorText(UpdateError::BadChecksumFile)},
      {"a digest mismatch", [&] { publish(newRelease(), nullptr, std::string(64, 'a') + "\n"); },
       updateErrorText(UpdateError::ChecksumMismatch)},
      {"the payload answered 404",
       [&] {
         publish(newRelease());
         service_.on("GET", kPayloadPath, Reply{404, "{}"});
       },
       updateErrorText(UpdateError::Server, 404)},
      {"a name with ..", [&] { publish(newRelease({}, {{"Velmora/../escaped", Type::File, "x"}})); },
       updateErrorText(UpdateError::WrongApp)},
      {"an absolute name", [&] { publish(newRelease({}, {{"/tmp/velmora-escaped", Type::File, "x"}})); },
       updateErrorText(UpdateError::WrongApp)},
      {"an escaping symlink", [&] { publish(newRelease({}, {{"Velmora/out", Type::Symlink, "", "../../.."}})); },
       updateErrorText(UpdateError::WrongApp)},
      {"a chain of links climbing out", [&] { publish(newRelease({}, kit::testing::linksClimbingOut())); },
       updateErrorText(UpdateError::WrongApp)},
      {"a hard link",
       [&] { publish(newRelease({}, {{"Velmora/again", Type::Hardlink, "", "Velmora/bin/VelmoraBar"}})); },
       updateErrorText(UpdateError::WrongApp)},
      {"a device node", [&] { publish(newRelease({}, {{"Velmora/null", Type::Device}})); },
       updateErrorText(UpdateError::WrongApp)},
      {"more entries than the cap",
       [&] {
         std::vector<TarEntry> folders;
         // The release's own entries come on top of these 20,000 folders.
         for (int i = 0; i < 20'000; ++i) folders.push_back({"Velmora/d" + std::to_string(i) + "/", Type::Folder});
         publish(newRelease(folders));
       },
       updateErrorText(UpdateError::WrongApp)},
      {"another app",
       [&] { publish(kit::testing::releaseTree("1.3.0", "#!/bin/sh\n", {}, {}, "app.someone.else")); },
       updateErrorText(UpdateError::WrongApp)},
      {"another version", [&] { publish(kit::testing::releaseTree("1.3.1", "#!/bin/sh\n")); },
       updateErrorText(UpdateError::VersionMismatch)},
      {"a file missing from SHA256SUMS", [&] { publish(newRelease({}, {{"Velmora/unlisted", Type::File, "x"}})); },
       updateErrorText(UpdateError::Signature)},
      {"a broken manifest.json",
       [&] {
         auto entries = newRelease();
         // Relies on the order of releaseTree(): index 3 has to be manifest.json.
         entries[3].body = "{\"id\":";
         publish(entries);
       },
       updateErrorText(UpdateError::WrongApp)},
  };
  for (const auto& c : cases) {
    c.serve();
    // A new model for each case, so no state or failure text carries over from the one before.
    UpdateModel model(environment());
    const State end = runInstall(model);
    EXPECT_EQ(end, State::Failed) << c.what;
    EXPECT_EQ(model.failureText(), c.text) << c.what;
    EXPECT_EQ(treeDigest(root_), before_) << c.what;
    expectNothingLeft(c.what);
    // This and the next path are where the absolute name and the name with .. would land if they
    // were followed.
    EXPECT_FALSE(QFileInfo::exists(u"/tmp/velmora-escaped"_qs)) << c.what;
    EXPECT_FALSE(QFileInfo::exists(opt_ + u"/escaped"_qs)) << c.what;
    app_.kill();
    app_.waitForFinished();
  }
  EXPECT_EQ(relaunched(1), "");
}

TEST_F(UpdateInstallTest, APayloadCutShortIsNeverUnpacked) {
  publish(newRelease());
  // The checksum of the whole payload, correctly signed, so the install gets as far as the
  // download and what is tested is the missing half.
  const std::string checksum = kit::testing::sha256Hex(payload_) + "  Velmora-linux-x86_64.tar.gz\n";
  const struct {
    const char* what;
    bool announceLength;
    QString text;
  } cases[] = {
      {"with a length", true, QString()},  // the exchange breaks: the system's text
      {"without a length", false, updateErrorText(UpdateError::ChecksumMismatch)},
  };
  for (const auto& c : cases) {
    CuttingAssetServer cutting({{kPayloadPath, QByteArray::fromStdString(payload_)},
                                {kChecksumPath, QByteArray::fromStdString(checksum)},
                                {kSignaturePath, key_.sign(QByteArray::fromStdString(checksum))}},
                               c.announceLength);
    // The feed still comes from the fake service; the asset addresses in it lead to the cutting
    // server.
    service_.on("GET", "/releases",
                Reply{200, kit::testing::feedWithRelease("1.3.0", cutting.base().toStdString())});
    UpdateModel model(environment());
    EXPECT_EQ(runInstall(model), State::Failed) << c.what;
    // An empty text marks a case whose message comes from the system and is not compared. It must
    // still not be empty.
    if (!c.text.isEmpty()) {
      EXPECT_EQ(model.failureText(), c.text) << c.what;
    }
    EXPECT_FALSE(model.failureText().isEmpty()) << c.what;
    EXPECT_EQ(treeDigest(root_), before_) << c.what;
    expectNothingLeft(c.what);
    app_.kill();
    app_.waitForFinished();
  }
}

TEST_F(UpdateInstallTest, AnAppThatDoesNotQuitCallsTheSwapOffAndTheNextAttemptSucceeds) {
  installOldBuild();
  publish(newRelease());
  // The old build keeps running when told to quit, so quitAndWatch() reaches the end of its 1.5
  // seconds, stops the script and reports the failure.
  EXPECT_EQ(runOldBuild({}, {u"--ignore-quit"_qs, u"--grace-ms"_qs, u"1500"_qs}),
            u"failed: "_qs + QString::fromUtf8(UpdateText::didNotQuit));
  EXPECT_EQ(treeDigest(root_), before_);
  expectNothingLeft("after the swap was called off");
  // Half a second in which a script that was still alive could have relaunched something.
  EXPECT_EQ(relaunched(5), "");

  EXPECT_EQ(runOldBuild(), u"installing"_qs);
  EXPECT_EQ(relaunched(), "1.3.0");
}

// Takes its argument by value, so the answer lives in the coroutine's frame and outlasts the call
// that made the task.
QCoro::Task<bool> answerWith(bool yes) { co_return yes; }

// The swap quits the app: asked first, a user who keeps unsaved work keeps the app and the
// installed build as they were; asked again later and agreeing, the update installs.
TEST_F(UpdateInstallTest, UnsavedWorkTheUserKeepsCallsTheSwapOff) {
  publish(newRelease());
  UpdateEnvironment e = environment();
  std::vector<bool> answers{false, true};
  std::size_t asked = 0;
  // at() throws if the model asks a third time, instead of reading past the two answers.
  e.mayQuit = [&] { return answerWith(answers.at(asked++)); };
  UpdateModel model(std::move(e));
  QCoro::waitFor(model.check(true));
  model.installUpdate();
  // The state is Available before the install starts as well, so the count is what shows that the
  // question was asked and the install then called off.
  ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1 && model.state() == State::Available; }, 30'000))
      << model.failureText().toStdString();
  EXPECT_EQ(app_.state(), QProcess::Running) << "the app was told to quit";
  EXPECT_EQ(treeDigest(root_), before_);
  expectNothingLeft("after the user kept the work");
  EXPECT_EQ(relaunched(5), "");

  // Starts from the beginning: the refusal removed the staged copy and cleared the flag that
  // blocks a second install.
  model.installUpdate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.state() == State::Installing; }, 30'000))
      << model.failureText().toStdString();
  EXPECT_EQ(asked, 2u);
  EXPECT_EQ(relaunched(), "1.3.0");
}

TEST_F(UpdateInstallTest, ADiskThatFillsUpFailsCleanlyAndTheNextAttemptSucceeds) {
  installOldBuild();
  std::string incompressible;  // the download is larger than the first limit
  // 64 rounds of 64 characters give 4,096, which compress to about half at best. That is still
  // above the 1,024 bytes the first case lets the old build write to a file.
  for (int i = 0; incompressible.size() < 4096; ++i) incompressible += kit::testing::sha256Hex(std::to_string(i));
  const struct {
    const char* what;
    // The 4 MiB of zeros download well below the second limit of 1 MiB, and the file runs into it
    // when it is unpacked. The texts differ because a failed download write passes on the system's
    // message, while staging reports CopyFailed.
    std::string bigFile;  // zeros compress well: the tarball stays small, the staged file does not
    const char* limit;
    QString text;
  } cases[] = {
      {"while downloading", incompressible, "--fsize=1024", u"failed: "_qs + QString::fromLocal8Bit(std::strerror(EFBIG))},
      {"while unpacking", std::string(4 << 20, '\0'), "--fsize=1048576",
       u"failed: "_qs + updateErrorText(UpdateError::CopyFailed)},
  };
  for (const auto& c : cases) {
    publish(newRelease({{"Velmora/big", Type::File, c.bigFile}}));
    // The limit is the old build's own, as a full disk is the writer's.
    EXPECT_EQ(runOldBuild({u"prlimit"_qs, QString::fromLatin1(c.limit), u"--"_qs}), c.text) << c.what;
    EXPECT_EQ(treeDigest(root_), before_) << c.what;
    expectNothingLeft(c.what);
  }
  EXPECT_EQ(relaunched(1), "");
  // Without the wrapper there is no limit, and the tarball of the last case is still being served.
  EXPECT_EQ(runOldBuild(), u"installing"_qs);
  EXPECT_EQ(relaunched(), "1.3.0");
}

TEST_F(UpdateInstallTest, AModelThatEndsWhileUnpackingLeavesNothingBehind) {
  // A file that compresses to little but takes a while to write out.
  publish(newRelease({{"Velmora/big", Type::File, std::string(16 << 20, '\0')}}));
  auto model = std::make_unique<UpdateModel>(environment());
  QCoro::waitFor(model->check(true));
  model->installUpdate();
  // Failed ends the wait too, so a broken install shows its text below instead of running out the
  // time.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return model->state() == State::ReadyToInstall || model->state() == State::Failed; }, 30'000));
  ASSERT_EQ(model->state(), State::ReadyToInstall) << model->failureText().toStdString();
  model.reset();  // the unpacking runs on a worker
  // Makes sure that no worker is still writing when the tree is checked. The events processed next
  // let a coroutine waiting on the worker resume and find its model gone.
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  EXPECT_EQ(treeDigest(root_), before_);
  expectNothingLeft("after the model ended while unpacking");
}

TEST_F(UpdateInstallTest, OneInstallAtATimeAndACancelLeavesNothing) {
  publish(newRelease());
  // The payload is held back so the download can be seen and cancelled.
  service_.on("GET", kPayloadPath, Reply{200, payload_, "application/gzip", {}, std::chrono::milliseconds(800)});
  UpdateModel model(environment());
  QCoro::waitFor(model.check(true));
  model.installUpdate();
  // Comes before the event loop has run again, so it is the flag set at once in installUpdate(),
  // not the state, that turns it away.
  model.installUpdate();
  model.skip();
  QCoro::waitFor(model.check(true));
  EXPECT_FALSE(model.skippedVersion()) << "skip is ignored while an install is in flight";
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.state() == State::Downloading; }, 10'000));
  // Downloading is published before the request goes out, so the state alone does not show that
  // the payload was asked for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return service_.requests("GET", kPayloadPath).size() == 1; }, 10'000));
  model.installUpdate();
  model.cancelDownload();
  // A cancel is not a failure: the newer release is still known, so the model offers it again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.state() == State::Available; }, 10'000));
  // One checksum request after three calls of installUpdate() shows that a single install ran.
  EXPECT_EQ(service_.requests("GET", kChecksumPath).size(), 1u);
  EXPECT_EQ(service_.requests("GET", kPayloadPath).size(), 1u);
  EXPECT_EQ(treeDigest(root_), before_);
  expectNothingLeft("after a cancel");
  // A progress report after the download is over is dropped.
  model.setState(State::Verifying);
  EXPECT_EQ(model.progress(), -1.0);
}

TEST_F(UpdateInstallTest, OutsideAReleaseFolderInstallOpensTheReleasePage) {
  const struct {
    const char* what;
    // Changes the settings or the files on disk, and runs before the model is built.
    std::function<void(UpdateEnvironment&)> change;
  } cases[] = {
      {"a build without a key", [](UpdateEnvironment& e) { e.keys.clear(); }},
      {"a build tree", [&](UpdateEnvironment& e) { e.executablePath = work_.filePath(u"build/app/bar/VelmoraBar"_qs); }},
      {"a manifest of another app",
       [&](UpdateEnvironment&) { writeInstallFile(root_ + u"/manifest.json"_qs, R"({"id":"app.other"})"); }},
      {"a folder others may write", [&](UpdateEnvironment&) { ::chmod(QFile::encodeName(opt_).constData(), 0777); }},
  };
  for (const auto& c : cases) {
    UpdateEnvironment e = environment();
    c.change(e);
    UpdateModel model(e);
    QSignalSpy opened(&model, &UpdateModel::openLink);
    QCoro::waitFor(model.check(true));
    EXPECT_FALSE(model.canInstallInPlace()) << c.what;
    model.installUpdate();
    // The model opens the release page and returns before marking an install as in flight, so the
    // state below stays Available.
    EXPECT_EQ(opened.count(), 1) << c.what;
    EXPECT_EQ(model.state(), State::Available) << c.what;
    ::chmod(QFile::encodeName(opt_).constData(), 0755);
    // Undoes what a case may have done to the folder's mode and the manifest, so the next one
    // differs from a working install in a single point.
    writeInstallFile(root_ + u"/manifest.json"_qs, R"({"id":"app.velmora.bar","version":"1.2.0"})");
    app_.kill();
    app_.waitForFinished();
  }
  // The checksum is the first asset an install fetches, so no request for it means that none of
  // the cases began one.
  EXPECT_TRUE(service_.requests("GET", kChecksumPath).empty());
}

}  // namespace
}  // namespace velmora::kit::update
