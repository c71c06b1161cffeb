#pragma once

#include <QObject>
#include <QUrl>

namespace velmora::bar {

// Starts the desktop's opener (xdg-open) on one address and does not wait for it. The opener
// gets only the standard streams, on the null device, and a process group of its own: nothing
// the app holds open (the web engine's sockets, pipes and shared memory among them) reaches it
// or the browser it starts, and neither is ended with the app. Each opener is reaped when it
// ends, without the app ever waiting on it.
class SystemOpener : public QObject {
 public:
  explicit SystemOpener(QObject* parent = nullptr);
  ~SystemOpener() override;

  // `url` must begin with its scheme, so the opener cannot take it as an option. False when
  // the opener could not be started.
  bool open(const QUrl& url);
};

}  // namespace velmora::bar
