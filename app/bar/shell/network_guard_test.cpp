#include "shell/network_guard.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "shell/engine.hpp"

namespace velmora::bar {
namespace {

// A bundle on the disk with a file of its own, a file beside it and a link to that file
// inside it, and a guard that lets the bundle's files be read.
class GuardOverABundle : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(root.mkpath(QStringLiteral("bundle/share")));
    QFile inside(root.filePath(QStringLiteral("bundle/share/a.svg")));
    QFile outside(root.filePath(QStringLiteral("elsewhere.svg")));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly) && outside.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(outside.fileName(), root.filePath(QStringLiteral("bundle/share/link.svg"))));
    insideFile = QFileInfo(inside.fileName()).canonicalFilePath();
    outsideFile = outside.fileName();
    guard.emplace(QStringList{root.filePath(QStringLiteral("bundle"))});
  }

  QTemporaryDir folder;
  const QDir root{folder.path()};
  QString insideFile;  // its real path
  QString outsideFile;
  std::optional<NetworkGuard> guard;
};

TEST_F(GuardOverABundle, AllowsOnlyTheProgramsResourcesAndTheBundlesFiles) {
  const struct {
    QString url;
    bool allowed;
  } cases[] = {
      {QStringLiteral("qrc:/Velmora/Bar/theme/icons/mark.svg"), true},
      {QUrl::fromLocalFile(root.filePath(QStringLiteral("bundle/share/a.svg"))).toString(), true},
      {QUrl::fromLocalFile(root.filePath(QStringLiteral("bundle/share/../../elsewhere.svg"))).toString(), false},
      {QUrl::fromLocalFile(root.filePath(QStringLiteral("bundle/share/link.svg"))).toString(), false},
      {QUrl::fromLocalFile(outsideFile).toString(), false},
      {QUrl::fromLocalFile(root.filePath(QStringLiteral("bundle/share/missing.svg"))).toString(), false},
      {QStringLiteral("http://127.0.0.1:9/x.png"), false},
      {QStringLiteral("https://example.com/font.woff2"), false},
      {QStringLiteral("ftp://example.com/x"), false},
      {QStringLiteral("data:image/png;base64,AAAA"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(guard->allows(QUrl(c.url)), c.allowed) << c.url.toStdString();
}

// What the engine reads of an address a view is given is the file the guard checked, or
// nothing. A host in a file address once passed the check as the path after it, and the
// engine then read "//host/path", a file outside the bundle.
TEST_F(GuardOverABundle, TheEngineReadsTheFileThatWasCheckedOrNone) {
  // "/first/rest…" as "file://first/rest…": the host is the first folder of the bundle's path.
  const QString firstFolderAsHost = QStringLiteral("file:/") + insideFile;
  const struct {
    QString url;
    QString read;  // the file the engine opens; empty when the address is refused
  } cases[] = {
      {QUrl::fromLocalFile(insideFile).toString(), insideFile},
      {QUrl::fromLocalFile(root.filePath(QStringLiteral("bundle/share/../share/a.svg"))).toString(), insideFile},
      {QStringLiteral("file:///") + insideFile, insideFile},
      {firstFolderAsHost, {}},
      {QStringLiteral("file://localhost") + insideFile, {}},
      {QStringLiteral("file://user@localhost:1") + insideFile, {}},
      {QUrl::fromLocalFile(outsideFile).toString(), {}},
  };
  ASSERT_EQ(QUrl(firstFolderAsHost).host(), insideFile.section(u'/', 1, 1).toLower());
  for (const auto& c : cases) {
    const QUrl read = guard->intercept(QUrl(c.url), QQmlAbstractUrlInterceptor::UrlString);
    EXPECT_EQ((read.isLocalFile() ? read.toLocalFile() : QString()).toStdString(), c.read.toStdString())
        << c.url.toStdString();
    EXPECT_EQ(guard->allows(QUrl(c.url)), !c.read.isEmpty()) << c.url.toStdString();
  }
}

// An engine set up as the app's: whatever a view asks for over the network, a listener at
// that address hears nothing, and the program's own images still load.
class GuardedEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    QObject::connect(&listener, &QTcpServer::newConnection, [this] { ++connections; });
    prepareEngine(engine);
  }

  // `qml` with the listener's port for %1.
  std::unique_ptr<QObject> make(QString qml) {
    QQmlComponent component(&engine);
    qml.replace(QStringLiteral("%1"), QString::number(listener.serverPort()));
    component.setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/network_guard_test.qml")));
    // Qt crashes making an object of a component that did not compile.
    if (!component.isReady()) {
      ADD_FAILURE() << component.errorString().toStdString();
      return nullptr;
    }
    return std::unique_ptr<QObject>(component.create());
  }

  QTcpServer listener;
  int connections = 0;
  QQmlEngine engine;
};

TEST_F(GuardedEngine, ImagesTextsFontsAndRequestsFetchNothing) {
  auto made = make(QStringLiteral(R"(
    import QtQuick
    Item {
      property alias image: image
      property alias font: font
      property int requestDone: 0
      Image { id: image; source: "http://127.0.0.1:%1/image.png" }
      Text {
        textFormat: Text.RichText
        text: "<img src=\"http://127.0.0.1:%1/in-text.png\">"
      }
      Text {
        textFormat: Text.StyledText
        text: "<img src=\"http://127.0.0.1:%1/in-styled-text.png\">"
      }
      FontLoader { id: font; source: "http://127.0.0.1:%1/font.woff2" }
      Component.onCompleted: {
        const request = new XMLHttpRequest()
        request.onreadystatechange = () => { if (request.readyState === XMLHttpRequest.DONE) requestDone = 1 }
        request.open("GET", "http://127.0.0.1:%1/request")
        request.send()
      }
    }
  )"));
  ASSERT_TRUE(made);
  QObject* image = made->property("image").value<QObject*>();
  QObject* font = made->property("font").value<QObject*>();
  constexpr int kError = 3;  // Image.Error and FontLoader.Error
  // A request let through reaches the listener, which never answers.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return connections > 0 || (image->property("status").toInt() == kError &&
                               font->property("status").toInt() == kError && made->property("requestDone").toInt() == 1);
  }));
  QCoreApplication::processEvents();
  EXPECT_EQ(connections, 0);
  EXPECT_FALSE(listener.hasPendingConnections());
}

// Files on the disk, the way outside text could name them: only the bundle's own load. The
// bundle is the test program's folder's parent, as the app's is; a folder of this test sits
// in it, and the outside file in the system's temporary folder.
TEST_F(GuardedEngine, ImagesAndFontsReadNoFileOutsideTheBundle) {
  QTemporaryDir outside;
  QTemporaryDir bundle(QCoreApplication::applicationDirPath() + QStringLiteral("/../guard-test-XXXXXX"));
  ASSERT_TRUE(outside.isValid() && bundle.isValid());
  const QImage picture(16, 16, QImage::Format_RGB32);
  for (const QString& folder : {outside.path(), bundle.path()}) {
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/picture.png")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_BUNDLE_FONTS "/hanken-grotesk-latin-400-normal.woff2"),
                            folder + QStringLiteral("/font.woff2")));
  }
  ASSERT_TRUE(QDir(bundle.path()).mkpath(QStringLiteral("deep/er")));
  for (const QString& name : {QStringLiteral("picture.png"), QStringLiteral("font.woff2")}) {
    ASSERT_TRUE(QFile::link(outside.filePath(name), bundle.filePath(QStringLiteral("link-") + name)));
  }
  const QString up = QStringLiteral("/deep/er/../../") + QDir(bundle.path()).relativeFilePath(outside.path());

  const struct {
    const char* what;
    QString prefix;  // picture.png and font.woff2 are named with this before them
    bool loads;
  } cases[] = {
      {"the bundle's own files", bundle.path() + u'/', true},
      {"files outside the bundle", outside.path() + u'/', false},
      {"up and out of the bundle", bundle.path() + up + u'/', false},
      {"a link inside the bundle to a file outside it", bundle.path() + QStringLiteral("/link-"), false},
  };
  for (const auto& c : cases) {
    const QUrl picture = QUrl::fromLocalFile(c.prefix + QStringLiteral("picture.png"));
    const QUrl font = QUrl::fromLocalFile(c.prefix + QStringLiteral("font.woff2"));
    // Each road a file takes into the engine: a literal address and a bound one.
    auto made = make(QStringLiteral(R"(
      import QtQuick
      Item {
        property url picture
        property alias literal: literal
        property alias bound: bound
        property alias font: font
        Image { id: literal; source: "%2" }
        Image { id: bound; source: parent.picture }
        FontLoader { id: font; source: "%3" }
      }
    )").replace(QStringLiteral("%2"), picture.toString()).replace(QStringLiteral("%3"), font.toString()));
    ASSERT_TRUE(made) << c.what;
    made->setProperty("picture", picture);
    constexpr int kReady = 1;
    constexpr int kError = 3;
    for (const char* name : {"literal", "bound", "font"}) {
      QObject* item = made->property(name).value<QObject*>();
      EXPECT_TRUE(QTest::qWaitFor([&] { return item->property("status").toInt() == (c.loads ? kReady : kError); }))
          << c.what << ": " << name << " has status " << item->property("status").toInt();
    }
  }
}

TEST_F(GuardedEngine, TheProgramsOwnImagesStillLoad) {
  auto made = make(QStringLiteral(R"(
    import QtQuick
    Image { source: "qrc:/Velmora/Bar/theme/icons/mark.svg" }
  )"));
  ASSERT_TRUE(made);
  constexpr int kReady = 1;
  EXPECT_TRUE(QTest::qWaitFor([&] { return made->property("status").toInt() == kReady; }));
}

}  // namespace
}  // namespace velmora::bar
