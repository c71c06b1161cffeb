#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

// Hivemoor roots: "hivemoor://<owner>" names an owner's colonies, "hivemoor://<owner>/<name>"
// one repository's.
namespace velmora::logs::hivemoor {

inline constexpr std::string_view kScheme = "hivemoor://";

// The normal form of a root (no trailing "/"), or why the text is not one.
std::expected<std::string, std::string> root_of(std::string_view text);

// Whether `candidate` lies inside `root`, comparing pieces without ASCII letter case.
bool inside(std::string_view candidate, std::string_view root);

// "hivemoor://<owner>/<name>" for an "<owner>/<name>" text of two valid segments.
std::optional<std::string> url_of(std::string_view repo);

}  // namespace velmora::logs::hivemoor
