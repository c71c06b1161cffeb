/*
 * Loads libcurl at run time and fills the table of function pointers through which the program
 * calls it. The first call of curl_library runs load, which binds the names listed in bind_all and
 * then starts the library. The outcome, table or error text, is kept in a static and handed to
 * later callers by reference.
 */
#include "api/curl_library.hpp"

#include <velmora_dynlib/library.hpp>

namespace velmora::api {
namespace {

void bind_all(CurlLibrary& curl, velmora_dynlib::Library::Binder& binder) {
  binder.bind(curl.global_init, "curl_global_init");
  binder.bind(curl.easy_init, "curl_easy_init");
  binder.bind(curl.easy_setopt, "curl_easy_setopt");
  binder.bind(curl.easy_perform, "curl_easy_perform");
  binder.bind(curl.easy_getinfo, "curl_easy_getinfo");
  binder.bind(curl.easy_reset, "curl_easy_reset");
  binder.bind(curl.easy_cleanup, "curl_easy_cleanup");
  binder.bind(curl.easy_strerror, "curl_easy_strerror");
  binder.bind(curl.share_init, "curl_share_init");
  binder.bind(curl.share_setopt, "curl_share_setopt");
  binder.bind(curl.share_cleanup, "curl_share_cleanup");
  binder.bind(curl.slist_append, "curl_slist_append");
  binder.bind(curl.slist_free_all, "curl_slist_free_all");
  binder.bind(curl.url, "curl_url");
  binder.bind(curl.url_set, "curl_url_set");
  binder.bind(curl.url_get, "curl_url_get");
  binder.bind(curl.url_cleanup, "curl_url_cleanup");
  binder.bind(curl.free, "curl_free");
}

std::expected<CurlLibrary, std::string> load() {
  auto curl = velmora_dynlib::load_table<CurlLibrary>("libcurl.so.4", bind_all);
  if (!curl) return curl;
  // global_init is itself reached through the table, so it can run only after the binding has
  // succeeded; the same goes for easy_strerror.
  if (const CURLcode code = curl->global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
    return std::unexpected(std::string("could not start libcurl: ") + curl->easy_strerror(code));
  }
  return curl;
}

}  // namespace

const std::expected<CurlLibrary, std::string>& curl_library() {
  // Initialised once, under the guard of a function-local static: global_init is not
  // safe to run while other threads use libcurl.
  static const std::expected<CurlLibrary, std::string> loaded = load();
  return loaded;
}

}  // namespace velmora::api
