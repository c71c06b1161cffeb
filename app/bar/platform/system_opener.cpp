#include "platform/system_opener.hpp"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "velmora_proc/child.hpp"
#include "velmora_proc/spawn.hpp"
#include "velmora_token_vars/token_vars.hpp"

extern char** environ;

namespace velmora::bar {
namespace {

Q_LOGGING_CATEGORY(lcOpener, "app.velmora.bar.opener")

// The app's own environment without the tokens a user may have started it with: the browser
// has no use for them.
std::vector<std::string> openerEnvironment() {
  std::vector<std::string> out;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    if (!velmora_token_vars::is_token_variable(text.substr(0, text.find('=')))) out.emplace_back(text);
  }
  return out;
}

}  // namespace

SystemOpener::SystemOpener(QObject* parent) : QObject(parent) {}

SystemOpener::~SystemOpener() {
  // Openers still running are left to run: the browser they start is the user's now. The
  // system reaps them once the app is gone.
  for (QSocketNotifier* watch : findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly)) {
    if (!watch->isEnabled()) continue;  // its opener was reaped and its descriptor closed
    const auto descriptor = static_cast<int>(watch->socket());
    delete watch;
    ::close(descriptor);
  }
}

bool SystemOpener::open(const QUrl& url) {
  const QByteArray address = url.toEncoded();
  if (url.scheme().isEmpty() || !address.startsWith(url.scheme().toLatin1())) return false;
  const auto started = proc::spawn({"xdg-open", address.toStdString()}, openerEnvironment());
  if (!started) {
    qCWarning(lcOpener) << "could not start xdg-open:" << qt_error_string(started.error());
    return false;
  }
  const pid_t pid = *started;
  // Readable once the opener has ended. (The system library's own wrapper lacks C linkage here.)
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  // Without a descriptor to watch, the ended opener stays unreaped until the app ends.
  if (ended < 0) return true;
  auto* watch = new QSocketNotifier(ended, QSocketNotifier::Read, this);
  connect(watch, &QSocketNotifier::activated, this, [watch, pid] {
    watch->setEnabled(false);
    const int status = proc::exit_code(proc::reap(pid));
    if (status != 0) qCWarning(lcOpener) << "xdg-open ended with status" << status;
    ::close(static_cast<int>(watch->socket()));
    watch->deleteLater();
  });
  return true;
}

}  // namespace velmora::bar
