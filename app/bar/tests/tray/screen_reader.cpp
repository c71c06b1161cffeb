// libatspi first: its GLib headers name struct members `signals`, which Qt's headers define.
#ifdef VELMORA_HAVE_ATSPI
#include <atspi/atspi.h>
#endif

#include "screen_reader.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QProcessEnvironment>
#include <QTest>

namespace velmora::bar::testing {
namespace {

constexpr char kLauncher[] = "/usr/libexec/at-spi-bus-launcher";
constexpr int kBusPatience = 15000;  // ms: the bus and its registry starting on a slow machine

#ifdef VELMORA_HAVE_ATSPI
void countEvent(AtspiEvent* event, void* heard) {
  if (event->source) {
    const qint64 pid = atspi_accessible_get_process_id(event->source, nullptr);
    ++(*static_cast<QHash<qint64, int>*>(heard))[pid];
  }
  g_boxed_free(ATSPI_TYPE_EVENT, event);
}

// What a reader registers for: every event of objects (state, children, text, bounds),
// windows and focus.
constexpr const char* kEventKinds[] = {"object:", "window:", "focus:"};
#endif

}  // namespace

std::optional<QString> ScreenReader::missing() {
#ifndef VELMORA_HAVE_ATSPI
  return QStringLiteral("built without libatspi (libatspi2.0-dev): nothing to listen as a screen reader");
#else
  if (!QFile::exists(QString::fromLatin1(kLauncher)))
    return QStringLiteral("no %1 (at-spi2-core): no accessibility bus").arg(QString::fromLatin1(kLauncher));
  return std::nullopt;
#endif
}

std::optional<QString> ScreenReader::start(QDBusConnection bus) {
#ifndef VELMORA_HAVE_ATSPI
  Q_UNUSED(bus);
  return missing();
#else
  if (!runtime_.isValid()) return QStringLiteral("no folder for the bus");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", runtime_.path());
  environment.insert("XDG_RUNTIME_DIR", runtime_.path());
  // The reader's switch is a desktop setting: kept in memory, never in the user's own.
  environment.insert("GSETTINGS_BACKEND", "memory");
  launcher_.setProcessEnvironment(environment);
  // The bus and its registry inherit these: none may hold the test runner's output open.
  launcher_.setStandardOutputFile(QProcess::nullDevice());
  launcher_.setStandardErrorFile(QProcess::nullDevice());
  launcher_.start(QString::fromLatin1(kLauncher), {QStringLiteral("--launch-immediately")});
  if (!launcher_.waitForStarted(kBusPatience)) return QStringLiteral("the bus launcher did not start");
  const QString service = QStringLiteral("org.a11y.Bus");
  if (!QTest::qWaitFor([&] { return bus.interface()->isServiceRegistered(service).value(); }, kBusPatience))
    return QStringLiteral("the bus launcher took no name on the session bus");

  // What a reader does as it starts: the desktop is told one is on, and apps that start
  // later join the accessibility bus.
  QDBusMessage on = QDBusMessage::createMethodCall(service, QStringLiteral("/org/a11y/bus"),
                                                   QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("Set"));
  on << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled")
     << QVariant::fromValue(QDBusVariant(true));
  const QDBusMessage answer = bus.call(on, QDBus::Block, kBusPatience);
  if (answer.type() != QDBusMessage::ReplyMessage) return QStringLiteral("the reader could not be turned on: ") + answer.errorMessage();

  if (atspi_init() != 0) return QStringLiteral("libatspi could not join the accessibility bus");
  listener_ = atspi_event_listener_new(countEvent, &heard_, nullptr);
  for (const char* kind : kEventKinds) {
    GError* error = nullptr;
    if (!atspi_event_listener_register(listener_, kind, &error)) {
      const QString why = QString::fromUtf8(error ? error->message : "no reason given");
      g_clear_error(&error);
      return QStringLiteral("the listener could not register for %1: %2").arg(QString::fromLatin1(kind), why);
    }
  }
  return std::nullopt;
#endif
}

ScreenReader::~ScreenReader() {
#ifdef VELMORA_HAVE_ATSPI
  if (listener_) {
    for (const char* kind : kEventKinds) atspi_event_listener_deregister(listener_, kind, nullptr);
    g_object_unref(listener_);
  }
  if (atspi_is_initialized()) atspi_exit();
#endif
  if (launcher_.state() != QProcess::NotRunning) {
    launcher_.terminate();
    if (!launcher_.waitForFinished(kBusPatience)) launcher_.kill();
    launcher_.waitForFinished(kBusPatience);
  }
}

}  // namespace velmora::bar::testing
