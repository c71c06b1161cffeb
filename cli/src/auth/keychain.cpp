/*
 * Puts one off switch and one set of error texts in front of the keyring. The Keychain classes
 * return the keyring's own outcomes, and the code above them turns failures into CliError.
 * KeyringStore checks the switch, then probes the keychain, and only then hands out an entry,
 * which does the actual reads and writes.
 */
#include "auth/keychain.hpp"

#include <fmt/format.h>

namespace velmora::auth {
namespace {

using velmora_keyring::Failure;

CliError unavailable(const Failure& f) {
  return CliError::other(fmt::format("the OS keychain is unavailable: {}", f.message));
}

// A keyring that cannot be reached at all (a headless machine has no Secret Service on its
// session bus) is not fixed by trying again; where a token is wanted, name the ways around it.
CliError unavailable_for_token(const Failure& f) {
  return CliError::other(fmt::format(
      "the OS keychain is unavailable: {} — set `VELMORA_TOKEN` (or `VELMORA_TOKEN_<WORKSPACE>`) to a token "
      "from the web app, or run inside a desktop session",
      f.message));
}

// A failure to reach the keyring at all reads the same for every operation; the
// operation's own words are for a keyring that answered and refused.
CliError keychain_error(const Failure& f, std::string_view operation_failed) {
  if (f.kind == Failure::Kind::Unavailable) return unavailable(f);
  return CliError::other(fmt::format("{}: {}", operation_failed, f.message));
}

}  // namespace

velmora_keyring::Outcome<void> SecretServiceKeychain::probe() { return velmora_keyring::probe(bounds_); }

velmora_keyring::Outcome<std::optional<std::string>> SecretServiceKeychain::get(std::string_view service,
                                                                               std::string_view account) {
  return velmora_keyring::lookup(service, account, bounds_);
}

velmora_keyring::Outcome<void> SecretServiceKeychain::set(std::string_view service, std::string_view account,
                                                         std::string_view secret) {
  return velmora_keyring::store(service, account, secret, std::nullopt, bounds_);
}

velmora_keyring::Outcome<bool> SecretServiceKeychain::remove(std::string_view service, std::string_view account) {
  return velmora_keyring::erase(service, account, bounds_);
}

// Built on first use and kept until the process exits, so the pointer that system_sources puts
// into Sources stays valid in every copy.
Keychain& system_keychain() {
  static SecretServiceKeychain keychain;  // no state of its own: libsecret keeps the connection
  return keychain;
}

velmora_keyring::Outcome<void> MemoryKeychain::probe() {
  if (fail) return std::unexpected(*fail);
  return {};
}

velmora_keyring::Outcome<std::optional<std::string>> MemoryKeychain::get(std::string_view service,
                                                                        std::string_view account) {
  if (fail) return std::unexpected(*fail);
  const auto it = items.find({std::string(service), std::string(account)});
  // A missing item is a success holding an empty optional, so callers can tell it from a failed
  // read.
  if (it == items.end()) return std::optional<std::string>();
  return std::optional<std::string>(it->second);
}

velmora_keyring::Outcome<void> MemoryKeychain::set(std::string_view service, std::string_view account,
                                                  std::string_view secret) {
  // Tested before the map is touched, so a simulated failure leaves the items as they were.
  if (fail) return std::unexpected(*fail);
  items[{std::string(service), std::string(account)}] = std::string(secret);
  return {};
}

velmora_keyring::Outcome<bool> MemoryKeychain::remove(std::string_view service, std::string_view account) {
  if (fail) return std::unexpected(*fail);
  // Erasing by key returns 0 or 1; false means there was nothing to remove, which is not a
  // failure.
  return items.erase({std::string(service), std::string(account)}) > 0;
}

Sources system_sources() { return Sources{process_env(), &system_keychain()}; }

Result<> keychain_gate(const Env& env) {
  // An unset variable compares unequal to the engaged optional, and so do values such as "0",
  // "true" or an empty string, which all leave the keychain on.
  if (env(kNoKeychainVar) == std::optional<std::string>("1")) {
    return err(fmt::format("the OS keychain is off for this run ({}=1)", kNoKeychainVar));
  }
  return {};
}

Result<> keychain_gate() { return keychain_gate(process_env()); }

Result<std::optional<std::string>> keychain_get(std::string_view service, std::string_view account,
                                                const Sources& sources) {
  // The gate comes first, so a keychain that is switched off is never asked.
  if (auto gate = keychain_gate(sources.env); !gate) return std::unexpected(gate.error());
  auto value = sources.keychain->get(service, account);
  if (!value) {
    const Failure& f = value.error();
    // A token is wanted here, so an unreachable keyring gets the longer message; other failures
    // keep the wording of a refused read.
    if (f.kind == Failure::Kind::Unavailable) return std::unexpected(unavailable_for_token(f));
    return std::unexpected(keychain_error(f, "could not read the OS keychain"));
  }
  return *value;
}

Result<std::optional<std::string>> keychain_get(std::string_view service, std::string_view account) {
  return keychain_get(service, account, system_sources());
}

// An entry does not look at the off switch itself; KeyringStore::entry has done so before handing
// it out.
Result<std::optional<std::string>> KeyringEntry::get() const {
  auto value = keychain_->get(kCliService, account_);
  if (!value) return std::unexpected(keychain_error(value.error(), "could not read the OS keychain"));
  return *value;
}

Result<> KeyringEntry::set(std::string_view secret) const {
  auto stored = keychain_->set(kCliService, account_, secret);
  if (!stored) return std::unexpected(keychain_error(stored.error(), "could not write the OS keychain"));
  return {};
}

Result<> KeyringEntry::remove() const {
  // The bool that tells whether an item existed is dropped, so only a failed operation is
  // reported.
  auto removed = keychain_->remove(kCliService, account_);
  if (!removed) return std::unexpected(keychain_error(removed.error(), "could not update the OS keychain"));
  return {};
}

Result<KeyringEntry> KeyringStore::entry(std::string_view account) const {
  // Gate before probe: with the variable at 1 the keyring is not contacted at all.
  if (auto gate = keychain_gate(sources_.env); !gate) return std::unexpected(gate.error());
  if (auto open = sources_.keychain->probe(); !open) return std::unexpected(unavailable(open.error()));
  // The entry borrows the keychain by pointer, so the keychain must outlive it; the store need
  // not.
  return KeyringEntry(*sources_.keychain, std::string(account));
}

Result<> KeyringStore::reachable() const {
  if (!keychain_gate(sources_.env)) return {};  // a keychain switched off is named when the token is stored
  if (auto open = sources_.keychain->probe(); !open) return std::unexpected(unavailable_for_token(open.error()));
  return {};
}

Result<> KeyringStore::set(std::string_view account, std::string_view token) {
  // Gate and probe run here even after reachable() succeeded, because that call lets a
  // switched-off keychain pass and this one refuses it.
  auto item = entry(account);
  if (!item) return std::unexpected(item.error());
  return item->set(token);
}

}  // namespace velmora::auth
