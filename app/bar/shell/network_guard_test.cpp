#include "shell/network_guard.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

#include "shell/engine.hpp"

namespace velmora::bar {
namespace {

TEST(NetworkGuard, AllowsOnlyTheProgramsResourcesAndTheBundlesFiles) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDir root(folder.path());
  ASSERT_TRUE(root.mkpath(QStringLiteral("bundle/share")));
  QFile inside(root.filePath(QStringLiteral("bundle/share/a.svg")));
  QFile outside(root.filePath(QStringLiteral("elsewhere.svg")));
  ASSERT_TRUE(inside.open(QIODevice::WriteOnly) && outside.open(QIODevice::WriteOnly));
  ASSERT_TRUE(QFile::link(outside.fileName(), root.filePath(QStringLiteral("bundle/share/link.svg"))));
  const NetworkGuard guard(root.filePath(QStringLiteral("bundle")));

  const struct {
    QString url;
    bool allowed;
  } cases[] = {
      {QStringLiteral("qrc:/Velmora/Bar/theme/icons/mark.svg"), true},
      {QUrl::fromLocalFile(inside.fileName()).toString(), true},
      {QUrl::fromLocalFile(root.filePath(QStringLiteral("bundle/share/../../elsewhere.svg"))).toString(), false},
      {QUrl::fromLocalFile(root.filePath(QStringLiteral("bundle/share/link.svg"))).toString(), false},
      {QUrl::fromLocalFile(outside.fileName()).toString(), false},
      {QUrl::fromLocalFile(root.filePath(QStringLiteral("bundle/share/missing.svg"))).toString(), false},
      {QStringLiteral("http://127.0.0.1:9/x.png"), false},
      {QStringLiteral("https://example.com/font.woff2"), false},
      {QStringLiteral("ftp://example.com/x"), false},
      {QStringLiteral("data:image/png;base64,AAAA"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(guard.allows(QUrl(c.url)), c.allowed) << c.url.toStdString();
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
