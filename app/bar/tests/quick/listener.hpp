#pragma once

#include <QObject>
#include <QTcpServer>

namespace velmora::bar::testing {

// A port of this machine that counts who connects to it and answers no one: outside text
// in the view tests points its images there.
class Listener : public QObject {
  Q_OBJECT
  Q_PROPERTY(int port READ port CONSTANT)
  Q_PROPERTY(int connections READ connections NOTIFY connected)

 public:
  explicit Listener(QObject* parent = nullptr);

  int port() const { return server_.serverPort(); }
  int connections() const { return connections_; }

 signals:
  void connected();

 private:
  QTcpServer server_;
  int connections_ = 0;
};

}  // namespace velmora::bar::testing
