/*
 * Finds a web file by name and picks a Content-Type from a fixed table. Both are linear searches
 * that take the first match, and a miss gives nullptr or the generic binary type.
 */
#include "view/files.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace velmora::view {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kTypes{{
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"html", "text/html; charset=utf-8"},
    {"json", "application/json; charset=utf-8"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"woff2", "font/woff2"},
    {"webmanifest", "application/manifest+json"},
}};

}  // namespace

const WebFile* find_file(std::span<const WebFile> files, std::string_view name) {
  const auto found = std::ranges::find(files, name, &WebFile::name);
  // Points into the storage behind the span, so it is valid only as long as that is.
  return found == files.end() ? nullptr : &*found;
}

std::string_view content_type_for(std::string_view name) {
  const auto dot = name.rfind('.');
  // "app.min.js" yields "js"; a name without a dot is looked up whole.
  const std::string_view extension = dot == std::string_view::npos ? name : name.substr(dot + 1);
  const auto found = std::ranges::find(kTypes, extension, &std::pair<std::string_view, std::string_view>::first);
  return found == kTypes.end() ? "application/octet-stream" : found->second;
}

}  // namespace velmora::view
