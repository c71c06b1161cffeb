// The Brain destination as the window builds it: its model from the app's pages, over a
// workspace model on in-memory keyring items and a scripted network.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "kit/accounts/testing/workspace_rig.hpp"
#include "kit/navigation/router.hpp"
#include "kit/window/ask_brain_pages.hpp"
#include "shell/engine.hpp"

namespace velmora::bar {
namespace {

using kit::testing::Scripted;

TEST(BrainPageInWindow, ARefusedSignInShowsThePanelWhoseButtonStartsTheBrowserSignIn) {
  kit::testing::WorkspaceRig rig;
  rig.markCLIChecked();
  rig.save(QStringLiteral("A"), QStringLiteral("Alpha"), QStringLiteral("ta"), true);
  rig.make();
  rig.network->on("GET", QStringLiteral("/v1/graph"), {Scripted::json(401, R"({"error":"no"})")});
  kit::window::Router router;
  kit::window::AskBrainPages pages(*rig.model, router, rig.opener, std::nullopt, std::nullopt);
  QQmlEngine engine;
  prepareEngine(engine);
  QQuickWindow window;
  window.resize(500, 400);
  window.show();

  QQmlComponent component(&engine);
  component.setData("import QtQuick\nimport Velmora.Bar\nBrainPage { width: 500; height: 400 }",
                    QUrl(QStringLiteral("qrc:/brain_page_test.qml")));
  std::unique_ptr<QObject> made(component.createWithInitialProperties(
      {{"pages", QVariant::fromValue(&pages)}, {"workspace", QVariant::fromValue(rig.model.get())}}));
  ASSERT_TRUE(made) << component.errorString().toStdString();
  qobject_cast<QQuickItem*>(made.get())->setParentItem(window.contentItem());

  // The probe's refusal makes the call road forget the sign-in; the page then shows its panel.
  QObject* button = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        button = made->findChild<QObject*>(QStringLiteral("brainSignIn"));
        return button && button->property("visible").toBool();
      },
      5000));
  EXPECT_FALSE(rig.model->signedIn());
  EXPECT_EQ(rig.network->count("POST", QStringLiteral("/v1/device-auth/code")), 0u);
  QMetaObject::invokeMethod(button, "clicked");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return rig.network->count("POST", QStringLiteral("/v1/device-auth/code")) == 1u; }, 5000));
}

}  // namespace
}  // namespace velmora::bar
