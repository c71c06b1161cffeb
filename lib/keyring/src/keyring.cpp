#include "velmora_keyring/keyring.hpp"

#include <memory>
#include <optional>
#include <utility>

#include "bounded_call.hpp"
#include "failure_kind.hpp"
#include "secret_library.hpp"

namespace velmora_keyring {
namespace {

// One schema for every item of both programs; items differ only by their attributes. Its
// name is written into every item we create but never searched for: a keyring locked since
// login (its items read from disk) does not match an item's schema name, so such a search
// would take a locked item for a missing one.
const SecretSchema* schema() {
  static const SecretSchema kSchema = {
      "app.velmora.Secret",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {
          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
      },
  };
  return &kSchema;
}

// The error's own kind when its domain and code tell one (no service, a locked item), else `otherwise`.
Failure failure(const SecretLibrary& lib, Failure::Kind otherwise, GError* error) {
  if (error == nullptr) return Failure{otherwise, "unknown keyring error"};
  const char* domain = lib.quark_to_string(error->domain);
  Failure made{failure_kind(domain != nullptr ? domain : "", error->code, otherwise),
               error->message != nullptr ? error->message : "unknown keyring error"};
  lib.error_free(error);
  return made;
}

struct ObjectUnref {
  const SecretLibrary* lib;
  void operator()(gpointer object) const { lib->object_unref(object); }
};
using ServicePtr = std::unique_ptr<SecretService, ObjectUnref>;

// An open service connection and the library it came from.
struct Connection {
  const SecretLibrary& lib;
  ServicePtr service;
};

// libsecret keeps one shared service connection per process; asking for it with an
// open session makes sure the daemon is really there before any item is touched.
Outcome<Connection> connect(const SecretLibrary& lib, GCancellable* cancellable) {
  GError* error = nullptr;
  SecretService* service = lib.service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable, &error);
  if (service == nullptr) return std::unexpected(failure(lib, Failure::Kind::Unavailable, error));
  return Connection{lib, ServicePtr(service, ObjectUnref{&lib})};
}

// The items a search found, released with the list.
class Items {
 public:
  Items(const SecretLibrary& lib, GList* list) : lib_(lib), list_(list) {}
  Items(Items&& other) noexcept : lib_(other.lib_), list_(std::exchange(other.list_, nullptr)) {}
  Items& operator=(Items&&) = delete;
  ~Items() { lib_.list_free_full(list_, lib_.object_unref); }

  SecretItem* first() const { return list_ != nullptr ? static_cast<SecretItem*>(list_->data) : nullptr; }
  // Whether one of them stayed locked (its unlock prompt refused or impossible).
  bool anyLocked() const {
    for (GList* each = list_; each != nullptr; each = each->next) {
      if (lib_.item_get_locked(static_cast<SecretItem*>(each->data))) return true;
    }
    return false;
  }
  GList* list() const { return list_; }

 private:
  const SecretLibrary& lib_;
  GList* list_;
};

// Made afresh each time: a call's thread may still be running while the process ends and its
// constants go.
Failure locked() { return Failure{Failure::Kind::Locked, "the keyring is locked"}; }

// The items of (service, account), each asked to unlock first (the desktop may prompt).
// Searched by hand rather than with libsecret's password calls: those skip a locked item,
// and a locked item must read as a failure, never as "no item".
Outcome<Items> find_items(const Connection& connection, const std::string& s, const std::string& a,
                          SecretSearchFlags extra, GCancellable* cancellable) {
  const SecretLibrary& lib = connection.lib;
  GHashTable* attributes = lib.attributes_build(schema(), "service", s.c_str(), "account", a.c_str(), nullptr);
  GError* error = nullptr;
  const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_UNLOCK | extra);
  GList* items =
      lib.service_search_sync(connection.service.get(), schema(), attributes, flags, cancellable, &error);
  lib.hash_table_unref(attributes);
  if (error != nullptr) return std::unexpected(failure(lib, Failure::Kind::Failed, error));
  return Items(lib, items);
}

// The bytes of (service, account)'s secret, nullopt without an item.
Outcome<std::optional<std::string>> read_secret(const SecretLibrary& lib, GCancellable* cancellable,
                                                const std::string& service, const std::string& account) {
  auto connection = connect(lib, cancellable);
  if (!connection) return std::unexpected(connection.error());
  auto items = find_items(*connection, service, account, SECRET_SEARCH_LOAD_SECRETS, cancellable);
  if (!items) return std::unexpected(items.error());
  SecretItem* item = items->first();
  if (item == nullptr) return std::optional<std::string>();
  SecretValue* value = lib.item_get_locked(item) ? nullptr : lib.item_get_secret(item);
  if (value == nullptr) return std::unexpected(locked());
  gsize length = 0;
  const gchar* bytes = lib.value_get(value, &length);
  std::string secret(bytes, length);
  lib.value_unref(value);
  return std::optional<std::string>(std::move(secret));
}

// Replaces only the secret of an existing item, which keeps its label; false when there is none.
Outcome<bool> replace_secret(const Connection& connection, const std::string& s, const std::string& a,
                             const std::string& password, GCancellable* cancellable) {
  const SecretLibrary& lib = connection.lib;
  auto items = find_items(connection, s, a, SECRET_SEARCH_NONE, cancellable);
  if (!items) return std::unexpected(items.error());
  if (items->first() == nullptr) return false;
  SecretValue* value = lib.value_new(password.data(), static_cast<gssize>(password.size()), "text/plain");
  GError* error = nullptr;
  const gboolean replaced = lib.item_set_secret_sync(items->first(), value, cancellable, &error);
  lib.value_unref(value);
  if (!replaced) return std::unexpected(failure(lib, Failure::Kind::Failed, error));
  return true;
}

Outcome<void> write_secret(const SecretLibrary& lib, GCancellable* cancellable, const std::string& s,
                           const std::string& a, const std::string& password,
                           const std::optional<std::string>& label_for_new_item) {
  auto connection = connect(lib, cancellable);
  if (!connection) return std::unexpected(connection.error());
  if (label_for_new_item) {
    auto replaced = replace_secret(*connection, s, a, password, cancellable);
    if (!replaced) return std::unexpected(replaced.error());
    if (*replaced) return {};
  }
  const std::string label = label_for_new_item ? *label_for_new_item : s + " (" + a + ")";
  GError* error = nullptr;
  const gboolean stored = lib.password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(),
                                                  cancellable, &error, "service", s.c_str(), "account", a.c_str(),
                                                  nullptr);
  if (!stored) return std::unexpected(failure(lib, Failure::Kind::Failed, error));
  return {};
}

Outcome<bool> erase_items(const SecretLibrary& lib, GCancellable* cancellable, const std::string& service,
                          const std::string& account) {
  auto connection = connect(lib, cancellable);
  if (!connection) return std::unexpected(connection.error());
  auto items = find_items(*connection, service, account, SECRET_SEARCH_ALL, cancellable);
  if (!items) return std::unexpected(items.error());
  if (items->first() == nullptr) return false;
  // Nothing is deleted while any of them stays locked: the sign-out would be half done.
  if (items->anyLocked()) return std::unexpected(locked());
  for (GList* each = items->list(); each != nullptr; each = each->next) {
    GError* error = nullptr;
    if (!lib.item_delete_sync(static_cast<SecretItem*>(each->data), cancellable, &error)) {
      return std::unexpected(failure(lib, Failure::Kind::Failed, error));
    }
  }
  return true;
}

// `op(lib, cancellable)` run within `bounds`: its outcome, or how the call was given up. The
// call's thread gets its own copy of the library's table and owns what `op` captured.
template <class T, class Op>
Outcome<T> within(const Bounds& bounds, Op op) {
  const auto& library = secret_library();
  if (!library) return std::unexpected(Failure{Failure::Kind::Unavailable, library.error()});
  const SecretLibrary lib = *library;
  auto answer = std::make_shared<std::optional<Outcome<T>>>();
  const Ending ending = run_within(lib, bounds, [lib, op = std::move(op), answer](GCancellable* cancellable) {
    *answer = op(lib, cancellable);
  });
  switch (ending) {
    case Ending::Answered:
      return std::move(**answer);
    case Ending::Stopped:
      return std::unexpected(
          Failure{Failure::Kind::Stopped, "the keyring call was stopped before the keyring answered"});
    case Ending::OutOfTime:
      return std::unexpected(Failure{Failure::Kind::Unavailable, "the keyring did not answer in time"});
    case Ending::NotStarted:
      break;
  }
  return std::unexpected(Failure{Failure::Kind::Failed, "a keyring call could not be started"});
}

}  // namespace

Outcome<void> probe(const Bounds& bounds) {
  return within<void>(bounds, [](const SecretLibrary& lib, GCancellable* cancellable) -> Outcome<void> {
    auto connection = connect(lib, cancellable);
    if (!connection) return std::unexpected(connection.error());
    return {};
  });
}

Outcome<std::optional<std::string>> lookup(std::string_view service, std::string_view account, const Bounds& bounds) {
  auto found = lookup_bytes(service, account, bounds);
  if (!found || !*found) return found;
  const std::string& bytes = **found;
  // Loaded: the lookup above needed it.
  if (!secret_library()->utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) {
    return std::unexpected(Failure{Failure::Kind::Failed, "the stored secret is not text"});
  }
  return found;
}

Outcome<std::optional<std::string>> lookup_bytes(std::string_view service, std::string_view account,
                                                 const Bounds& bounds) {
  return within<std::optional<std::string>>(
      bounds, [s = std::string(service), a = std::string(account)](const SecretLibrary& lib, GCancellable* cancel) {
        return read_secret(lib, cancel, s, a);
      });
}

Outcome<void> store(std::string_view service, std::string_view account, std::string_view secret,
                    std::optional<std::string_view> label_for_new_item, const Bounds& bounds) {
  std::optional<std::string> label;
  if (label_for_new_item) label.emplace(*label_for_new_item);
  return within<void>(bounds, [s = std::string(service), a = std::string(account), password = std::string(secret),
                               label = std::move(label)](const SecretLibrary& lib, GCancellable* cancellable) {
    return write_secret(lib, cancellable, s, a, password, label);
  });
}

Outcome<bool> erase(std::string_view service, std::string_view account, const Bounds& bounds) {
  return within<bool>(
      bounds, [s = std::string(service), a = std::string(account)](const SecretLibrary& lib, GCancellable* cancel) {
        return erase_items(lib, cancel, s, a);
      });
}

}  // namespace velmora_keyring
