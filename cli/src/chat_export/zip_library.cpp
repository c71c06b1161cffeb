/*
 * Fills a table of libzip function pointers at run time, so the program can start without the
 * library.
 */
#include "chat_export/zip_library.hpp"

#include <velmora_dynlib/library.hpp>

namespace velmora::chat_export {
namespace {

// A field added to ZipLibrary needs its line here, with the symbol name matching the function its
// type is taken from.
void bind_all(ZipLibrary& zip, velmora_dynlib::Library::Binder& binder) {
  binder.bind(zip.fdopen, "zip_fdopen");
  binder.bind(zip.discard, "zip_discard");
  binder.bind(zip.get_num_entries, "zip_get_num_entries");
  binder.bind(zip.get_name, "zip_get_name");
  binder.bind(zip.stat_init, "zip_stat_init");
  binder.bind(zip.stat_index, "zip_stat_index");
  binder.bind(zip.fopen_index, "zip_fopen_index");
  binder.bind(zip.fread, "zip_fread");
  binder.bind(zip.fclose, "zip_fclose");
  binder.bind(zip.strerror, "zip_strerror");
  binder.bind(zip.file_strerror, "zip_file_strerror");
  binder.bind(zip.error_init_with_code, "zip_error_init_with_code");
  binder.bind(zip.error_strerror, "zip_error_strerror");
  binder.bind(zip.error_fini, "zip_error_fini");
}

}  // namespace

const std::expected<ZipLibrary, std::string>& zip_library() {
  // Initialised once, even with several threads calling. A failed load is kept too, so later calls
  // return the same error without trying again.
  static const std::expected<ZipLibrary, std::string> loaded =
      velmora_dynlib::load_table<ZipLibrary>("libzip.so.4", bind_all);
  return loaded;
}

}  // namespace velmora::chat_export
