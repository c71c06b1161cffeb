/*
 * Builds archives with libzip, either from byte strings already in memory or from a callback that
 * produces the bytes on demand. Adding an entry only registers its source: libzip reads and
 * compresses the data in zip_close, so whatever a source points to must live until then.
 */
#include "support/zip_file.hpp"

#include <algorithm>
#include <cstring>

#include <zip.h>

namespace velmora::testing {
namespace {

struct Filler {
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
  char fill = 0;
};

zip_int64_t filler_source(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* filler = static_cast<Filler*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      // Rewinding here lets libzip read the source more than once.
      filler->offset = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      // A size of 100000 read in steps of 65536 gives 65536, then 34464, then 0, which tells
      // libzip the data has ended.
      const auto n = std::min<std::uint64_t>(length, filler->size - filler->offset);
      std::memset(data, filler->fill, n);
      filler->offset += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->size = filler->size;
      stat->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return 2 * sizeof(int);
    case ZIP_SOURCE_FREE:
      // The state is owned by the source, so it goes when libzip frees the source.
      delete filler;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      return -1;
  }
}

zip_t* create(const std::filesystem::path& path) {
  int error = 0;
  return zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
}

}  // namespace

bool write_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
  zip_t* archive = create(path);
  if (archive == nullptr) return false;
  for (const auto& entry : entries) {
    // The last argument, 0, leaves the bytes owned by the entry; libzip does not free them.
    zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
    const zip_int64_t index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // The archive takes over a source only when adding it succeeds, so on failure it is still
      // ours to free.
      zip_source_free(source);
      zip_discard(archive);
      return false;
    }
    if (entry.encrypted &&
        zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, "not-a-real-password") != 0) {
      // By now the archive owns the source, and discarding the archive frees both without writing
      // the file.
      zip_discard(archive);
      return false;
    }
  }
  return zip_close(archive) == 0;
}

bool write_zip_of_filler(const std::filesystem::path& path, const std::string& name, std::uint64_t size, char fill) {
  zip_t* archive = create(path);
  if (archive == nullptr) return false;
  zip_source_t* source = zip_source_function(archive, filler_source, new Filler{size, 0, fill});
  if (source == nullptr || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
    zip_source_free(source);
    zip_discard(archive);
    return false;
  }
  return zip_close(archive) == 0;
}

}  // namespace velmora::testing
