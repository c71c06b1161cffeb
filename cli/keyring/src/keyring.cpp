/*
 * Stores, reads and deletes text secrets in the desktop's Secret Service through libsecret's
 * blocking calls, with a service and an account string as the address of an item. Lookup, store
 * and erase first go through connect(), so an unreachable daemon comes back as Unavailable, while
 * an error from the item call itself becomes Failed. A missing item is not an error: lookup then
 * yields an empty optional and erase yields false.
 */
#include "velmora_keyring/keyring.hpp"

#include <libsecret/secret.h>

#include <memory>

namespace velmora_keyring {
namespace {

// One schema for every item of both programs; items differ only by their attributes.
const SecretSchema* schema() {
  // With SECRET_SCHEMA_NONE the schema name takes part in matching, so changing it would hide
  // items already stored. The nullptr row ends the attribute list.
  static const SecretSchema kSchema = {
      "app.velmora.Secret",
      SECRET_SCHEMA_NONE,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
  };
  return &kSchema;
}

struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

// Takes ownership of `raw` and frees it on return, after the message is copied. A null `raw` is
// allowed and gives the generic text.
Failure failure(Failure::Kind kind, GError* raw) {
  ErrorPtr error(raw);
  std::string message = error && error->message ? error->message : "unknown keyring error";
  return Failure{kind, std::move(message)};
}

// libsecret keeps one shared service connection per process; asking for it with an
// open session makes sure the daemon is really there before any item is touched.
Outcome<void> connect() {
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  if (service == nullptr) return std::unexpected(failure(Failure::Kind::Unavailable, error));
  g_object_unref(service);
  return {};
}

}  // namespace

Outcome<void> probe() { return connect(); }

Outcome<std::optional<std::string>> lookup(std::string_view service, std::string_view account) {
  if (auto ok = connect(); !ok) return std::unexpected(ok.error());
  // libsecret reads NUL-terminated strings, which a string_view does not promise, hence the
  // copies.
  const std::string s(service), a(account);
  GError* error = nullptr;
  SecretValue* value =
      secret_password_lookup_binary_sync(schema(), nullptr, &error, "service", s.c_str(), "account", a.c_str(), nullptr);
  // A null value means either failure or no such item; only `error` tells them apart, so it is
  // tested first.
  if (error != nullptr) return std::unexpected(failure(Failure::Kind::Failed, error));
  if (value == nullptr) return std::optional<std::string>();
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  std::optional<std::string> result;
  // Given an explicit length, g_utf8_validate also rejects NUL bytes, so binary secrets end in the
  // error below.
  if (length == 0 || g_utf8_validate(bytes, static_cast<gssize>(length), nullptr)) {
    result.emplace(bytes, length);
  }
  // `bytes` points into `value`, so the copy into `result` has to come before this release.
  secret_value_unref(value);
  if (!result) return std::unexpected(Failure{Failure::Kind::Failed, "the stored secret is not text"});
  return result;
}

Outcome<void> store(std::string_view service, std::string_view account, std::string_view secret) {
  if (auto ok = connect(); !ok) return ok;
  const std::string s(service), a(account), password(secret);
  const std::string label = s + " (" + a + ")";
  GError* error = nullptr;
  // An item with the same two attributes is replaced, not duplicated. The label is only for
  // display and plays no part in lookups.
  const gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                     password.c_str(), nullptr, &error, "service", s.c_str(),
                                                     "account", a.c_str(), nullptr);
  if (!stored) return std::unexpected(failure(Failure::Kind::Failed, error));
  return {};
}

Outcome<bool> erase(std::string_view service, std::string_view account) {
  if (auto ok = connect(); !ok) return std::unexpected(ok.error());
  const std::string s(service), a(account);
  GError* error = nullptr;
  const gboolean removed =
      secret_password_clear_sync(schema(), nullptr, &error, "service", s.c_str(), "account", a.c_str(), nullptr);
  // FALSE also covers "nothing matched", so failure is read from `error`, not from the return
  // value.
  if (error != nullptr) return std::unexpected(failure(Failure::Kind::Failed, error));
  return removed != FALSE;
}

}  // namespace velmora_keyring
