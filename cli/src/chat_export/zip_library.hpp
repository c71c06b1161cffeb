#pragma once

#include <zip.h>

#include <expected>
#include <string>

namespace velmora::chat_export {

// The libzip functions the export reader calls, taken from the library when an archive is
// first opened: only that import reads zips, and libzip pulls in a whole crypto library.
struct ZipLibrary {
  decltype(&::zip_fdopen) fdopen;
  decltype(&::zip_discard) discard;
  decltype(&::zip_get_num_entries) get_num_entries;
  decltype(&::zip_get_name) get_name;
  decltype(&::zip_stat_init) stat_init;
  decltype(&::zip_stat_index) stat_index;
  decltype(&::zip_fopen_index) fopen_index;
  decltype(&::zip_fread) fread;
  decltype(&::zip_fclose) fclose;
  decltype(&::zip_strerror) strerror;
  decltype(&::zip_file_strerror) file_strerror;
  decltype(&::zip_error_init_with_code) error_init_with_code;
  decltype(&::zip_error_strerror) error_strerror;
  decltype(&::zip_error_fini) error_fini;
};

// libzip, loaded on the first call; what went wrong when it cannot be.
const std::expected<ZipLibrary, std::string>& zip_library();

}  // namespace velmora::chat_export
