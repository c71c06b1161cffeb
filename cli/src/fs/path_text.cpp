/*
 * Passes the path's native bytes through utf8::lossy, without touching the filesystem.
 */
#include "fs/path_text.hpp"

#include "text/utf8.hpp"

namespace velmora::fs {

std::string path_text(const std::filesystem::path& path) { return utf8::lossy(path.native()); }

}  // namespace velmora::fs
