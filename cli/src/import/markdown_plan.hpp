#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "error.hpp"
#include "import/format.hpp"
#include "import/source.hpp"

namespace velmora::import {

// The notes a folder yields, in byte order of their upload paths, and what was passed over.
struct Plan {
  std::vector<Source> sources;
  std::uint64_t not_markdown = 0;  // no extension, or not md, markdown or txt
  std::uint64_t too_large = 0;     // above --max-bytes
  std::uint64_t binary = 0;        // not UTF-8, or holding a NUL byte
};

// Called with each walked file just before it is opened; tests change the tree there.
using BeforeRead = std::function<void(const std::filesystem::path& file)>;

// Walks the folder with the ignore rules and --exclude globs, reads and redacts every
// kept file. Files are opened below the folder without following symbolic links, so a
// file swapped for one after the walk is refused, never read from elsewhere. Nothing is
// printed or sent.
Result<Plan> plan(const Markdown& args, const BeforeRead& before_read = {});

// The components of `walk_path` after those of `dir`; nothing when `walk_path` does not
// start with `dir` or names nothing below it.
std::optional<std::vector<std::filesystem::path>> components_below(const std::filesystem::path& walk_path,
                                                                   const std::filesystem::path& dir);

// `walk_path` without `dir` in front, components joined with "/" (invalid UTF-8 becomes
// U+FFFD); nothing when `walk_path` does not start with `dir`.
std::optional<std::string> relative_path(const std::filesystem::path& walk_path, const std::filesystem::path& dir);

// Whether the file name's extension is md, markdown or txt in any ASCII case.
bool has_note_extension(const std::filesystem::path& file);

}  // namespace velmora::import
