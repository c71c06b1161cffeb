/*
 * Settles the colour scheme by taking the first source that has an answer: the forced word, then
 * the portal's number, then the palette.
 */
#include "kit/design/appearance.hpp"

namespace velmora::kit::design {

std::optional<Scheme> forcedScheme(QStringView value) {
  if (value.compare(u"dark", Qt::CaseInsensitive) == 0) return Scheme::Dark;
  if (value.compare(u"light", Qt::CaseInsensitive) == 0) return Scheme::Light;
  return std::nullopt;
}

Scheme schemeFromPortal(std::uint32_t colorScheme) { return colorScheme == 1 ? Scheme::Dark : Scheme::Light; }

// Equal lightness counts as light.
bool paletteIsDark(int windowLightness, int textLightness) { return textLightness > windowLightness; }

Scheme resolveScheme(std::optional<Scheme> forced, std::optional<std::uint32_t> portal, bool paletteDark) {
  if (forced) return *forced;
  // A portal value of 0 is still an answer, so the palette is not asked.
  if (portal) return schemeFromPortal(*portal);
  return paletteDark ? Scheme::Dark : Scheme::Light;
}

}  // namespace velmora::kit::design
