// The installed old build in the updater's end-to-end tests. Copied into a temporary release
// folder as bin/VelmoraBar, it checks the given feed, installs what it offers and quits as
// the app does, so the swap script waits for this very process to end. Prints how it ended:
// "installing", or "failed: " and the text the app would show.
#include "kit/update/update_model.hpp"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMetaEnum>
#include <QTextStream>

#include <qcoro/qcorotask.h>

#include <csignal>
#include <cstdio>

namespace {

using velmora::kit::update::UpdateModel;

QCoro::Task<> checkThenInstall(UpdateModel& model) {
  co_await model.check(true);
  if (model.state() == UpdateModel::State::Available) {
    model.installUpdate();
  } else if (model.state() != UpdateModel::State::Failed) {
    QTextStream(stdout) << "not offered: " << QMetaEnum::fromType<UpdateModel::State>().valueToKey(int(model.state()))
                        << Qt::endl;
    QCoreApplication::exit(3);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGXFSZ, SIG_IGN);  // as in the app: a file-size limit is a write error
  QCoreApplication app(argc, argv);
  QCommandLineParser options;
  const QCommandLineOption feed(QStringLiteral("feed"), QStringLiteral("Release list"), QStringLiteral("url"));
  const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("Release key, base64"), QStringLiteral("key"));
  const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("This build's version"),
                                   QStringLiteral("version"));
  const QCommandLineOption home(QStringLiteral("home"), QStringLiteral("Settings and cache"), QStringLiteral("folder"));
  const QCommandLineOption grace(QStringLiteral("grace-ms"), QStringLiteral("Time to quit"), QStringLiteral("ms"),
                                 QStringLiteral("15000"));
  const QCommandLineOption stayOpen(QStringLiteral("ignore-quit"), QStringLiteral("Never quits, like a hung app"));
  options.addOptions({feed, key, version, home, grace, stayOpen});
  options.process(app);

  using namespace velmora::kit::update;
  UpdateEnvironment environment =
      UpdateEnvironment::forThisProcess(options.value(home) + QStringLiteral("/VelmoraBar.conf"), std::nullopt);
  environment.currentVersion = options.value(version);
  environment.feedURL = QUrl(options.value(feed));
  environment.cacheHome = options.value(home) + QStringLiteral("/cache");
  environment.keys = {QByteArray::fromBase64(options.value(key).toLatin1())};
  environment.hosts = ReleaseHosts::AlsoLoopbackHttp;
  environment.quitGrace = std::chrono::milliseconds(options.value(grace).toInt());
  if (options.isSet(stayOpen)) environment.quit = [] {};

  UpdateModel model(environment);
  QObject::connect(&model, &UpdateModel::changed, &app, [&model] {
    if (model.state() != UpdateModel::State::Failed) return;
    QTextStream(stdout) << "failed: " << model.failureText() << Qt::endl;
    QCoreApplication::exit(1);
  });
  checkThenInstall(model);
  const int status = app.exec();
  if (status == 0 && model.state() == UpdateModel::State::Installing) std::puts("installing");
  return status;
}
