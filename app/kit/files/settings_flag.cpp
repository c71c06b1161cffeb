/*
 * Switches on the type the variant holds, so Qt's own loose conversions never decide; a double, a
 * list or an invalid variant falls to none.
 */
#include "kit/files/settings_flag.hpp"

namespace velmora::kit::files {

std::optional<bool> flagValue(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
      const auto number = value.toLongLong();
      // 2 or -1 gives none here, where toBool would say true.
      if (number == 0 || number == 1) return number == 1;
      return std::nullopt;
    }
    case QMetaType::QString: {
      const QString text = value.toString().trimmed().toLower();
      if (text == u"true" || text == u"1") return true;
      if (text == u"false" || text == u"0") return false;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace velmora::kit::files
