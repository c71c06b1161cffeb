/*
 * Loads libsecret at run time and hands its functions out as a table of pointers. The first call
 * to secret_library() passes bind_all to the loader, which fills the table by symbol name. The
 * result, table or error text, is then shared by every later caller, who must check it before
 * calling through a pointer.
 */
#include "secret_library.hpp"

#include <velmora_dynlib/library.hpp>

namespace velmora_keyring {
namespace {

// The symbol names are plain strings, so the compiler cannot notice one that belongs to another
// field. A field added to SecretLibrary needs its own line here.
void bind_all(SecretLibrary& secret, velmora_dynlib::Library::Binder& binder) {
  binder.bind(secret.service_get_sync, "secret_service_get_sync");
  binder.bind(secret.service_search_sync, "secret_service_search_sync");
  binder.bind(secret.attributes_build, "secret_attributes_build");
  binder.bind(secret.item_get_locked, "secret_item_get_locked");
  binder.bind(secret.item_get_secret, "secret_item_get_secret");
  binder.bind(secret.item_set_secret_sync, "secret_item_set_secret_sync");
  binder.bind(secret.value_new, "secret_value_new");
  binder.bind(secret.value_get, "secret_value_get");
  binder.bind(secret.value_unref, "secret_value_unref");
  binder.bind(secret.password_store_sync, "secret_password_store_sync");
  binder.bind(secret.item_delete_sync, "secret_item_delete_sync");
  // GLib's own functions, found through libsecret's dependencies.
  binder.bind(secret.error_free, "g_error_free");
  binder.bind(secret.object_unref, "g_object_unref");
  binder.bind(secret.hash_table_unref, "g_hash_table_unref");
  binder.bind(secret.list_free_full, "g_list_free_full");
  binder.bind(secret.utf8_validate, "g_utf8_validate");
  binder.bind(secret.quark_to_string, "g_quark_to_string");
  binder.bind(secret.cancellable_new, "g_cancellable_new");
  binder.bind(secret.cancellable_cancel, "g_cancellable_cancel");
  binder.bind(secret.main_context_new, "g_main_context_new");
  binder.bind(secret.main_context_push_thread_default, "g_main_context_push_thread_default");
  binder.bind(secret.main_context_pop_thread_default, "g_main_context_pop_thread_default");
  binder.bind(secret.main_context_unref, "g_main_context_unref");
}

}  // namespace

const std::expected<SecretLibrary, std::string>& secret_library() {
  // Initialised once even when several threads arrive together. A failed load is kept too, so
  // later calls return the same error without trying again.
  static const std::expected<SecretLibrary, std::string> loaded =
      velmora_dynlib::load_table<SecretLibrary>("libsecret-1.so.0", bind_all);
  return loaded;
}

}  // namespace velmora_keyring
