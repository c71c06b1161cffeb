/*
 * Lets QML call the kit's design functions. Each method turns script-friendly arguments into the
 * kit's types, calls one kit function and hands back a plain value or a map. No state is kept
 * between calls. What is done here is the guarding: absent values, numbers that fit no integer,
 * and keys that move nothing.
 */
#include "theme/design.hpp"

#include <QJSValue>

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/design/buttons.hpp"
#include "kit/design/compact.hpp"
#include "kit/design/marks.hpp"
#include "kit/design/placeholder.hpp"

namespace velmora::bar {

namespace design = velmora::kit::design;

namespace {

// Script values arrive as QJSValue inside the variant; undefined and null count as absent.
bool present(const QVariant& value) {
  // A variant holding a QJSValue is itself valid even when the script value is undefined, so the
  // inside is looked at first.
  if (value.typeId() == qMetaTypeId<QJSValue>()) {
    const auto js = value.value<QJSValue>();
    return !js.isUndefined() && !js.isNull();
  }
  return value.isValid() && !value.isNull();
}

}  // namespace

QString Design::compact(double value) const {
  // NaN and the infinities have no integer form and give an empty text.
  if (!std::isfinite(value)) return {};
  constexpr double kLimit = 9.2e18;  // inside the 64-bit range
  // Converting a double beyond the 64-bit range is undefined behaviour, hence the clamp before the
  // cast: 1999.9 becomes 1999, 1e300 becomes 9.2e18.
  return design::compact(static_cast<std::int64_t>(std::clamp(std::trunc(value), -kLimit, kLimit)));
}

QString Design::mnemonicText(const QString& text) const { return design::mnemonicText(text); }

double Design::buttonOpacity(ButtonStyle style, bool enabled, bool pressed) const {
  return design::buttonOpacity(style == Primary ? design::ButtonStyle::Primary : design::ButtonStyle::Ghost, enabled,
                               pressed);
}

bool Design::ghostLive(bool hovering, bool enabled) const { return design::ghostLive(hovering, enabled); }

QVariantMap Design::placeholderParts(PlaceholderKind kind, const QString& symbolName, const QVariant& message,
                                     bool retryable) const {
  const auto k = kind == Loading ? design::PlaceholderKind::Loading
                 : kind == Error ? design::PlaceholderKind::Error
                                 : design::PlaceholderKind::Empty;
  // The kit learns only whether there is a message, not its text.
  const auto parts = design::placeholderParts(k, symbolName, present(message), retryable);
  // Views read these by key, so a key renamed here turns undefined there without a compile error.
  return {{QStringLiteral("indicator"), parts.indicator},   {QStringLiteral("symbol"), parts.symbol},
          {QStringLiteral("symbolName"), parts.symbolName}, {QStringLiteral("dangerSymbol"), parts.dangerSymbol},
          {QStringLiteral("message"), parts.message},       {QStringLiteral("retry"), parts.retry}};
}

QVariantMap Design::markGeometry(double size) const {
  const auto mark = design::markGeometry(size);
  return {{QStringLiteral("ringWidth"), mark.ringWidth},
          {QStringLiteral("dotDiameter"), mark.dotDiameter},
          {QStringLiteral("glowRadius"), mark.glowRadius}};
}

QVariant Design::listMove(const kit::design::ListLines* lines, const QVariant& selection, int key) const {
  design::ListMove move;
  switch (key) {
    case Qt::Key_Up: move = design::ListMove::Up; break;
    case Qt::Key_Down: move = design::ListMove::Down; break;
    case Qt::Key_Left: move = design::ListMove::Left; break;
    case Qt::Key_Right: move = design::ListMove::Right; break;
    default: return {};
  }
  if (!lines) return {};
  // An undefined or null selection is passed on as an invalid QVariant, so the kit sees a single
  // form of "nothing selected".
  const auto line = lines->moveLine(present(selection) ? selection : QVariant(), move);
  if (!line) return {};
  return QVariantMap{{QStringLiteral("id"), lines->index(*line).data(design::ListLines::LineIdRole)},
                     {QStringLiteral("entry"), *line}};
}

}  // namespace velmora::bar
