#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Which files of the fonts folder are fonts, and which installed family serves a role.
namespace velmora::kit::design {

// The three typefaces, by the names their roles go by.
inline constexpr auto kDisplayFamily = "Bricolage Grotesque";
inline constexpr auto kTextFamily = "Hanken Grotesk";
inline constexpr auto kMonoFamily = "JetBrains Mono";

// .woff2, .woff, .ttf and .otf, in any letter case.
bool isFontFileName(QStringView fileName);

// The family serving `role`: one named exactly so, else the first (by name) whose name
// begins with it (some files report a longer name, such as an optical size).
std::optional<QString> familyForRole(QStringView role, const QStringList& families);

}  // namespace velmora::kit::design
