/*
 * Walks a folder and gathers its note files as redacted sources, sorted by path. `plan` checks the
 * folder and the exclude globs, then hands each walked file to a Planner, which tests extension,
 * size and content in that order, so that a file is not read when an earlier test rules it out.
 * Files passed over are only counted, whereas one that cannot be opened, read or redacted fails
 * the whole plan.
 */
#include "import/markdown_plan.hpp"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>
#include <velmora_redact/redact.hpp>

#include "fs/path_text.hpp"
#include "fs/read_file.hpp"
#include "text/utf8.hpp"
#include "walk/walker.hpp"

namespace velmora::import {
namespace {

namespace stdfs = std::filesystem;

// The meaningful components of a path: no empty ones (trailing "/") and no ".".
std::vector<stdfs::path> components(const stdfs::path& path) {
  std::vector<stdfs::path> parts;
  for (const auto& part : path) {
    if (!part.empty() && part != ".") parts.push_back(part);
  }
  return parts;
}

// The components of `walk_path` after those of `dir` (perhaps none); nothing when
// `walk_path` does not start with `dir`.
std::optional<std::vector<stdfs::path>> components_after(const stdfs::path& walk_path, const stdfs::path& dir) {
  auto walked = components(walk_path);
  const auto prefix = components(dir);
  // The size test comes first because std::equal reads as many items from `walked` as `prefix`
  // has. Whole components are compared, so notes-old/a.md is not taken to be under notes.
  if (prefix.size() > walked.size() || !std::equal(prefix.begin(), prefix.end(), walked.begin())) return std::nullopt;
  walked.erase(walked.begin(), walked.begin() + static_cast<std::ptrdiff_t>(prefix.size()));
  return walked;
}

Result<walk::Options> walk_options(const Markdown& args) {
  walk::Options options;  // hidden entries skipped; every ignore source honoured
  for (const auto& glob : args.exclude) {
    // The glob is added with "!" in front, `drafts` as `!drafts`, but the error shows it as given.
    if (auto problem = options.overrides.add("!" + glob)) return err(fmt::format("bad --exclude {}: {}", glob, *problem));
  }
  return options;
}

// A NUL byte is valid UTF-8, so it needs a test of its own.
bool is_text(std::string_view bytes) { return bytes.find('\0') == bytes.npos && utf8::valid(bytes); }

// Turns one walked file into a source, or counts why it was passed over.
class Planner {
 public:
  Planner(const Markdown& args, const BeforeRead& before_read) : args_(args), before_read_(before_read) {}

  Result<> take(const stdfs::path& file) {
    const std::string shown = fs::path_text(file);
    if (!has_note_extension(file)) {
      ++plan_.not_markdown;
      return {};
    }
    auto below = components_below(file, args_.dir);
    auto relative = relative_path(file, args_.dir);
    if (!below || !relative) return err("a file in the walk was not inside the directory being imported");
    // Called after the path is split and before the file is opened, so a change the callback makes
    // to the tree is met by open_below.
    if (before_read_) before_read_(file);
    auto opened = fs::open_below(args_.dir, *below);
    if (!opened) return err(fmt::format("could not read {}: {}", shown, opened.error().message()));
    // A file of exactly max_bytes is still taken; a larger one is counted without being read.
    if (opened->size > args_.max_bytes) {
      ++plan_.too_large;
      return {};
    }
    auto body = fs::read_opened(*opened);
    if (!body) return err(fmt::format("could not read {}: {}", shown, body.error().message()));
    if (!is_text(*body)) {
      ++plan_.binary;
      return {};
    }

    auto redacted_body = velmora_redact::redact(*body, false);
    if (!redacted_body) return err(fmt::format("could not redact {}: {}", shown, redacted_body.error().message()));
    auto redacted_path = velmora_redact::redact(*relative, false);
    if (!redacted_path) {
      // Gives a position instead of the path, which would be unredacted text: with two sources
      // taken so far, it says file 3.
      return err(fmt::format("could not redact the path of file {}: {}", plan_.sources.size() + 1,
                             redacted_path.error().message()));
    }
    // The count covers body and path together: two findings in the body and one in the path make
    // 3.
    plan_.sources.push_back({std::move(redacted_path->text), std::move(redacted_body->text),
                             redacted_body->findings.size() + redacted_path->findings.size()});
    return {};
  }

  Plan finish() && {
    // Sorts on the redacted paths; sources whose paths became equal keep the order of the walk.
    std::stable_sort(plan_.sources.begin(), plan_.sources.end(),
                     [](const Source& a, const Source& b) { return a.path < b.path; });
    return std::move(plan_);
  }

 private:
  // Held by reference, so the arguments and the callback must outlive the planner.
  const Markdown& args_;
  const BeforeRead& before_read_;
  Plan plan_;
};

}  // namespace

std::optional<std::vector<stdfs::path>> components_below(const stdfs::path& walk_path, const stdfs::path& dir) {
  auto below = components_after(walk_path, dir);
  // No components are left when the walked path is `dir` itself, which names no file to open.
  if (below && below->empty()) return std::nullopt;
  return below;
}

std::optional<std::string> relative_path(const stdfs::path& walk_path, const stdfs::path& dir) {
  const auto below = components_after(walk_path, dir);
  if (!below) return std::nullopt;
  std::string out;
  for (const auto& part : *below) {
    if (!out.empty()) out += '/';
    // The lossy text serves as a name only. Files are opened by the raw components, since
    // different invalid names can turn into the same text.
    out += utf8::lossy(part.native());
  }
  return out;
}

bool has_note_extension(const stdfs::path& file) {
  const std::string name = file.filename().native();
  const auto dot = name.rfind('.');
  // A dot at the start begins a hidden name, not an extension: `.md` is refused, while `.a.md`
  // gives md.
  if (dot == std::string::npos || dot == 0) return false;
  std::string extension = name.substr(dot + 1);
  if (!utf8::valid(extension)) return false;
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return extension == "md" || extension == "markdown" || extension == "txt";
}

Result<Plan> plan(const Markdown& args, const BeforeRead& before_read) {
  std::error_code ec;
  // With an error code the test returns false instead of throwing, so a missing folder gets this
  // message too.
  if (!stdfs::is_directory(args.dir, ec)) return err(fmt::format("{} is not a directory", fs::path_text(args.dir)));
  auto options = walk_options(args);
  if (!options) return std::unexpected(options.error());

  Planner planner(args, before_read);
  std::optional<CliError> failure;
  walk::walk(
      args.dir, *options,
      [&](const walk::Entry& entry) {
        // Once something has failed, later entries are ignored, so the first failure is the one
        // returned.
        if (failure || entry.kind != walk::Kind::File) return;
        if (auto taken = planner.take(entry.path); !taken) failure = taken.error();
      },
      [&](const walk::Error& error) {
        // A problem with an ignore file inside the tree concerns only its own folder.
        if (failure || error.where == walk::Error::Where::IgnoreFileInside) return;
        failure = CliError::other(
            fmt::format("could not read the directory: {}: {}", fs::path_text(error.path), error.message));
      });
  if (failure) return std::unexpected(*failure);
  return std::move(planner).finish();
}

}  // namespace velmora::import
