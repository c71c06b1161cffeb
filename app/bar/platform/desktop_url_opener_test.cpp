#include "platform/desktop_url_opener.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

namespace velmora::bar {
namespace {

// A stand-in named xdg-open first on the search path; each run records how it was started.
class StandInOpener {
 public:
  StandInOpener() : path_(qgetenv("PATH")) {
    QFile::link(QStringLiteral(VELMORA_OPENER_STAND_IN), bin_.filePath(QStringLiteral("xdg-open")));
    qputenv("PATH", QFile::encodeName(bin_.path()) + ':' + path_);
    qputenv("VELMORA_TEST_OPENER_RECORDS", QFile::encodeName(records_.path()));
  }
  ~StandInOpener() {
    qputenv("PATH", path_);
    qunsetenv("VELMORA_TEST_OPENER_RECORDS");
  }
  StandInOpener(const StandInOpener&) = delete;
  StandInOpener& operator=(const StandInOpener&) = delete;

  QStringList runs() const { return QDir(records_.path()).entryList(QDir::Files); }
  // The first run's record, its lines by their first word, once the stand-in has written it.
  QMap<QString, QString> await() const {
    QMap<QString, QString> lines;
    if (!QTest::qWaitFor([&] { return !runs().isEmpty(); }, 30000)) return lines;
    QFile file(QDir(records_.path()).filePath(runs().constFirst()));
    if (!file.open(QIODevice::ReadOnly)) return lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
      lines.insert(line.section(u' ', 0, 0), line.section(u' ', 1));
    }
    return lines;
  }

 private:
  QTemporaryDir bin_;
  QTemporaryDir records_;
  QByteArray path_;
};

// The web engine holds sockets and pipes the system opener must never see, nor the browser
// it starts; the opener must not end with the app.
TEST(DesktopUrlOpener, TheOpenerGetsOnlyTheStandardStreamsAndAGroupOfItsOwn) {
  StandInOpener standIn;
  int pipeEnds[2];
  int socketEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, socketEnds), 0);  // neither closed on exec

  DesktopUrlOpener opener{QDBusConnection(QString())};
  EXPECT_TRUE(opener.openUrl(QUrl(QStringLiteral("https://docs.example.test/guide?x=1&y=%20"))));
  const auto record = standIn.await();
  EXPECT_EQ(record.value(QStringLiteral("args")).toStdString(), "https://docs.example.test/guide?x=1&y=%20");
  EXPECT_EQ(record.value(QStringLiteral("fds")).toStdString(), "0 1 2");
  const QStringList group = record.value(QStringLiteral("group")).split(u' ');
  ASSERT_EQ(group.size(), 2);
  EXPECT_EQ(group[0].toStdString(), group[1].toStdString()) << "leads its own process group";
  EXPECT_NE(group[1].toInt(), ::getpgrp());
  // Reaped once it has ended: no zombie is left behind.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !std::filesystem::exists("/proc/" + group[0].toStdString()); }, 30000));

  for (const int fd : {pipeEnds[0], pipeEnds[1], socketEnds[0], socketEnds[1]}) ::close(fd);
}

// Only web and mail addresses go out; nothing else starts the opener, and no address can
// reach it as an option.
TEST(DesktopUrlOpener, OpensOnlyWebAndMailAddresses) {
  StandInOpener standIn;
  DesktopUrlOpener opener{QDBusConnection(QString())};
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "--help", "-h", "ftp://example.test/x",
                              "https:///no-host", "mailto:", "vlbrain://velmora/brain", ""}) {
    EXPECT_FALSE(opener.openUrl(QUrl(QString::fromLatin1(refused)))) << refused;
  }
  EXPECT_TRUE(opener.openUrl(QUrl(QStringLiteral("mailto:team@example.test"))));
  EXPECT_EQ(standIn.await().value(QStringLiteral("args")).toStdString(), "mailto:team@example.test");
  EXPECT_EQ(standIn.runs().size(), 1);
}

}  // namespace
}  // namespace velmora::bar
