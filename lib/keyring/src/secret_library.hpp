#pragma once

#include <libsecret/secret.h>

#include <expected>
#include <string>

namespace velmora_keyring {

// The libsecret (and GLib) functions the keyring calls, taken from libsecret when the
// keyring is first used: most commands never touch it, and its chain of dependencies is a
// large share of a start.
struct SecretLibrary {
  decltype(&::secret_service_get_sync) service_get_sync;
  decltype(&::secret_service_search_sync) service_search_sync;
  decltype(&::secret_attributes_build) attributes_build;
  decltype(&::secret_item_get_locked) item_get_locked;
  decltype(&::secret_item_get_secret) item_get_secret;
  decltype(&::secret_item_set_secret_sync) item_set_secret_sync;
  decltype(&::secret_value_new) value_new;
  decltype(&::secret_value_get) value_get;
  decltype(&::secret_value_unref) value_unref;
  decltype(&::secret_password_store_sync) password_store_sync;
  decltype(&::secret_item_delete_sync) item_delete_sync;
  decltype(&::g_error_free) error_free;
  decltype(&::g_object_unref) object_unref;
  decltype(&::g_hash_table_unref) hash_table_unref;
  decltype(&::g_list_free_full) list_free_full;
  decltype(&::g_utf8_validate) utf8_validate;
  decltype(&::g_quark_to_string) quark_to_string;
  decltype(&::g_cancellable_new) cancellable_new;
  decltype(&::g_cancellable_cancel) cancellable_cancel;
  decltype(&::g_main_context_new) main_context_new;
  decltype(&::g_main_context_push_thread_default) main_context_push_thread_default;
  decltype(&::g_main_context_pop_thread_default) main_context_pop_thread_default;
  decltype(&::g_main_context_unref) main_context_unref;
};

// libsecret, loaded on the first call; what went wrong when it cannot be.
const std::expected<SecretLibrary, std::string>& secret_library();

}  // namespace velmora_keyring
