/*
 * Recognises font files by their ending and picks the installed family for a role in one pass over
 * the list.
 */
#include "kit/design/font_files.hpp"

#include <array>

namespace velmora::kit::design {

bool isFontFileName(QStringView fileName) {
  static constexpr std::array<QStringView, 4> kSuffixes{u".woff2", u".woff", u".ttf", u".otf"};
  // The name must be longer than the ending, so a bare ".woff2" is no font.
  for (QStringView suffix : kSuffixes)
    if (fileName.size() > suffix.size() && fileName.endsWith(suffix, Qt::CaseInsensitive)) return true;
  return false;
}

std::optional<QString> familyForRole(QStringView role, const QStringList& families) {
  std::optional<QString> longer;
  for (const QString& family : families) {
    if (family == role) return family;
    // Keeping the smallest name makes the result independent of the list's order.
    if (family.startsWith(role) && (!longer || family < *longer)) longer = family;
  }
  return longer;
}

}  // namespace velmora::kit::design
