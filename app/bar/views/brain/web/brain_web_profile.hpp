#pragma once

#include <QByteArray>
#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

#include <QQuickWebEngineProfile>

namespace velmora::bar {

// One Brain web view's engine profile: off the record, no cache, every cookie refused, and
// a request gate that lets only the forwarder's origin through, with the forwarder's secret.
// Until both the port and the secret are given, nothing at all leaves the view.
//
// Each page also gets a script of ours, in a world of its own that the page's scripts can
// neither see nor change, that notes the link each primary or middle click or Return of the
// user was on, and when. The engine reports a page's script going elsewhere as a link click;
// what the user acted on is read there instead (`actedLinkQuery` in `scriptWorld`, which
// also forgets it).
class BrainWebProfile : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int port READ port WRITE setPort NOTIFY armedChanged)
  Q_PROPERTY(QByteArray secret READ secret WRITE setSecret NOTIFY armedChanged)
  Q_PROPERTY(QQuickWebEngineProfile* profile READ profile CONSTANT)
  Q_PROPERTY(bool armed READ armed NOTIFY armedChanged)
  Q_PROPERTY(QString actedLinkQuery READ actedLinkQuery CONSTANT)
  Q_PROPERTY(int scriptWorld READ scriptWorld CONSTANT)

 public:
  explicit BrainWebProfile(QObject* parent = nullptr);

  int port() const { return port_; }
  void setPort(int port);
  QByteArray secret() const { return secret_; }
  void setSecret(const QByteArray& secret);
  QQuickWebEngineProfile* profile() const { return profile_; }
  // The gate in place carries this port and secret: the view may load.
  bool armed() const { return armed_; }
  // Gives the user's last act as {link, age}: the address of the link it was on ("" for
  // none) and how many milliseconds ago it was (-1 for no act), and forgets it.
  static QString actedLinkQuery();
  static int scriptWorld();

 signals:
  void armedChanged();

 private:
  void installGate();

  int port_ = 0;
  QByteArray secret_;
  bool armed_ = false;
  QQuickWebEngineProfile* profile_;  // a child
};

}  // namespace velmora::bar
