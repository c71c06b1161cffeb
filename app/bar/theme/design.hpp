#pragma once

#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

#include "kit/design/list_lines.hpp"

namespace velmora::bar {

// The design system's rules as the views call them; each is one of the kit's design
// functions, so the views only bind.
class Design : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  enum PlaceholderKind { Empty, Loading, Error };
  Q_ENUM(PlaceholderKind)
  enum ButtonStyle { Primary, Ghost };
  Q_ENUM(ButtonStyle)

  explicit Design(QObject* parent = nullptr) : QObject(parent) {}

  // 1.2K, 2.5M: a count in few characters.
  Q_INVOKABLE QString compact(double value) const;
  // A control's text without its mnemonic markers ("&&" shows one ampersand).
  Q_INVOKABLE QString mnemonicText(const QString& text) const;
  Q_INVOKABLE double buttonOpacity(ButtonStyle style, bool enabled, bool pressed) const;
  Q_INVOKABLE bool ghostLive(bool hovering, bool enabled) const;
  // {indicator, symbol, symbolName, dangerSymbol, message, retry}: which parts show.
  Q_INVOKABLE QVariantMap placeholderParts(PlaceholderKind kind, const QString& symbolName, const QVariant& message,
                                           bool retryable) const;
  // {ringWidth, dotDiameter, glowRadius} of the mark at `size`.
  Q_INVOKABLE QVariantMap markGeometry(double size) const;
  // Where the arrow `key` (a Qt.Key) takes the selection in `lines`: {id, entry} (entry:
  // the line to scroll to), or null when it moves nothing.
  Q_INVOKABLE QVariant listMove(const velmora::kit::design::ListLines* lines, const QVariant& selection,
                                int key) const;
};

}  // namespace velmora::bar
