#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

// Light or dark: forced by VELMORA_APPEARANCE ("dark" or "light"), else the desktop
// portal's colour-scheme setting (1 prefers dark; 0, no preference, and 2 are light),
// else what the widget palette looks like.
namespace velmora::kit::design {

enum class Scheme { Light, Dark };

inline constexpr auto kAppearanceVariable = "VELMORA_APPEARANCE";

// "dark" or "light", in any letter case; anything else forces nothing.
std::optional<Scheme> forcedScheme(QStringView value);

Scheme schemeFromPortal(std::uint32_t colorScheme);

// A palette whose text is lighter than its window is a dark one.
bool paletteIsDark(int windowLightness, int textLightness);

Scheme resolveScheme(std::optional<Scheme> forced, std::optional<std::uint32_t> portal, bool paletteDark);

}  // namespace velmora::kit::design
