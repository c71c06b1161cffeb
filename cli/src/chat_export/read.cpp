/*
 * Loads the bytes of the conversations document, ready for the JSON reader. The extension alone
 * decides the route: a .json file is read directly, anything else is opened as a zip through
 * libzip. On the zip route a descriptor is opened and checked, then handed to libzip, the best
 * matching entry is picked, and that entry is inflated with spare capacity for the parser.
 * Failures come back as finished message text.
 */
#include "chat_export/read.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "chat_export/parse.hpp"
#include "chat_export/zip_library.hpp"
#include "fs/path_text.hpp"
#include "fs/read_file.hpp"

namespace velmora::chat_export {
namespace {

constexpr std::string_view kEntryName = "conversations.json";
constexpr std::size_t kChunk = std::size_t{1} << 20;

struct ArchiveCloser {
  const ZipLibrary* zip;
  void operator()(zip_t* archive) const { zip->discard(archive); }
};
struct EntryCloser {
  const ZipLibrary* zip;
  void operator()(zip_file_t* entry) const { zip->fclose(entry); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

bool is_bare_json(const std::filesystem::path& path) {
  const std::string extension = path.extension().native();  // ".json", or "" for a dot file
  // The size test also keeps begin() + 1 valid for an empty extension; letters are folded by hand
  // for ASCII, so export.JSON qualifies whatever the locale.
  if (extension.size() != 5) return false;
  return std::equal(extension.begin() + 1, extension.end(), "json",
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

std::string archive_error(const ZipLibrary& zip, int code) {
  zip_error_t error;
  zip.error_init_with_code(&error, code);
  // The returned text belongs to the error object, so it is copied before error_fini releases it.
  std::string text = zip.error_strerror(&error);
  zip.error_fini(&error);
  return text;
}

// 1 for "conversations.json", 2 for "<folder>/conversations.json", else nothing.
std::optional<int> candidate_depth(std::string_view name) {
  if (name == kEntryName) return 1;
  // A leading slash counts as a folder with an empty name, while "conversations.json/" fails
  // because nothing follows its slash.
  const auto slash = name.find('/');
  if (slash != name.npos && name.find('/', slash + 1) == name.npos && name.substr(slash + 1) == kEntryName) return 2;
  return std::nullopt;
}

struct Candidate {
  int depth;
  std::string name;
  zip_uint64_t index;
};

std::optional<Candidate> best_candidate(const ZipLibrary& zip, zip_t* archive) {
  std::optional<Candidate> best;
  const zip_int64_t count = zip.get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip.get_name(archive, static_cast<zip_uint64_t>(i), 0);
    if (name == nullptr) continue;
    const auto depth = candidate_depth(name);
    if (!depth) continue;
    Candidate candidate{*depth, name, static_cast<zip_uint64_t>(i)};
    // Lower depth wins, then the smaller name, so a/ beats b/; the strict comparison keeps the
    // earlier of two entries with equal names.
    if (!best || std::tie(candidate.depth, candidate.name) < std::tie(best->depth, best->name)) best = std::move(candidate);
  }
  return best;
}

// Inflates the entry into memory, counting what it really yields rather than what its
// header claims, and stops one byte past the cap.
std::expected<std::string, std::string> inflate(const ZipLibrary& zip, zip_t* archive, const Candidate& entry,
                                                const std::string& shown, std::uint64_t cap) {
  const auto read_error = [&](std::string_view why) {
    return std::unexpected(fmt::format("could not read {} out of {}: {}", entry.name, shown, why));
  };
  zip_stat_t stat;
  zip.stat_init(&stat);
  if (zip.stat_index(archive, entry.index, 0, &stat) != 0) return read_error(zip.strerror(archive));
  // A stat field counts only when its bit in valid is set.
  if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE) {
    return read_error("the entry is encrypted");
  }
  Entry file(zip.fopen_index(archive, entry.index, 0), EntryCloser{&zip});
  if (!file) return read_error(zip.strerror(archive));

  std::string bytes;
  std::uint64_t filled = 0;
  // One byte past the cap is enough to tell an entry of exactly cap bytes, where the extra read
  // returns 0, from one that is too large.
  const std::uint64_t limit = cap + 1;
  while (filled < limit) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, limit - filled));
    // Room for the parser's padding is kept behind the chunk. With a large cap and full reads, the
    // first round sizes the buffer to 1 MiB + 64 and the second doubles that to 2 MiB + 128.
    const std::uint64_t needed = filled + want + kParsePadding;
    if (bytes.size() < needed) {
      // Grows by doubling, but never beyond what the cap can use.
      bytes.resize(static_cast<std::size_t>(std::max<std::uint64_t>(needed, std::min<std::uint64_t>(bytes.size() * 2, limit + kParsePadding))));
    }
    const zip_int64_t n = zip.fread(file.get(), bytes.data() + filled, want);
    if (n < 0) return read_error(zip.file_strerror(file.get()));
    if (n == 0) break;
    filled += static_cast<std::uint64_t>(n);
  }
  if (filled > cap) {
    return std::unexpected(fmt::format("{} is over {} MiB — this build reads no larger an export", entry.name, cap >> 20));
  }
  bytes.resize(static_cast<std::size_t>(filled));  // keeps the capacity, and so the padding
  return bytes;
}

std::expected<std::string, std::string> read_archive(const std::filesystem::path& path, std::uint64_t cap) {
  const std::string shown = fs::path_text(path);
  const auto open_error = [&](int code) {
    return std::unexpected(fmt::format("could not open {}: {}", shown, std::strerror(code)));
  };
  // Only a regular file: a FIFO or device would block or never end.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return open_error(errno);
  struct stat info {};
  int code = 0;
  // The open descriptor is checked, not the path, so the file tested is the one later read.
  if (::fstat(fd, &info) != 0) {
    // Saved now because close may change errno.
    code = errno;
  } else if (!S_ISREG(info.st_mode)) {
    code = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  }
  if (code != 0) {
    ::close(fd);
    return open_error(code);
  }
  const auto& library = zip_library();
  if (!library) {
    ::close(fd);
    return std::unexpected(fmt::format("could not read {}: {}", shown, library.error()));
  }
  const ZipLibrary& zip = *library;
  // From here code holds a libzip error, not an errno value, which is why a failure goes through
  // archive_error.
  Archive archive(zip.fdopen(fd, 0, &code), ArchiveCloser{&zip});  // takes the descriptor when it succeeds
  if (!archive) {
    ::close(fd);
    return std::unexpected(fmt::format("{} is not a readable zip: {}", shown, archive_error(zip, code)));
  }
  const auto entry = best_candidate(zip, archive.get());
  if (!entry) {
    return std::unexpected(fmt::format(
        "{} has no conversations.json at its root or in one top-level directory — is this a ChatGPT or Claude data "
        "export?",
        shown));
  }
  // inflate closes its entry before it returns, and the archive is closed after that, on leaving
  // this function.
  return inflate(zip, archive.get(), *entry, shown, cap);
}

}  // namespace

std::expected<std::string, std::string> read_conversations_json(const std::filesystem::path& path,
                                                                 std::uint64_t max_entry_bytes) {
  // The cap applies to archive entries and not to a bare file.
  if (!is_bare_json(path)) return read_archive(path, max_entry_bytes);
  auto bytes = fs::read_file(path, kParsePadding);
  if (!bytes) return std::unexpected(fmt::format("could not read {}: {}", fs::path_text(path), bytes.error().message()));
  return std::move(*bytes);
}

}  // namespace velmora::chat_export
