/*
 * Binds a loopback port the system picks, port() being 0 if that fails, and counts newConnection
 * signals.
 */
#include "listener.hpp"

namespace velmora::bar::testing {

Listener::Listener(QObject* parent) : QObject(parent) {
  server_.listen(QHostAddress::LocalHost);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    ++connections_;
    emit connected();
  });
}

}  // namespace velmora::bar::testing
