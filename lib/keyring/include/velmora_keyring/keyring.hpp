#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The user's keyring (the freedesktop Secret Service), shared by the command-line
// program and the desktop app. Items are addressed by exactly (service, account);
// a missing item is a normal answer, never a failure.
namespace velmora_keyring {

struct Failure {
  enum class Kind {
    Unavailable,  // no Secret Service could be reached
    Locked,       // the item or collection stayed locked (its unlock refused or impossible)
    Failed,       // the service answered but refused or failed the operation
    Stopped,      // the caller gave the call up (`Bounds::stop`) before the keyring answered
  };
  Kind kind;
  std::string message;  // the keyring layer's description; never holds a secret
};

template <class T>
using Outcome = std::expected<T, Failure>;

// How long one call may wait for the keyring, and who may end it sooner. A keyring can fail
// to answer for good (a daemon stopped or hung, an unlock prompt whose prompter went away,
// which libsecret then waits on forever, cancelled or not), so no call waits past either:
// once `stop` says so the call ends within a fraction of a second as `Stopped`, and past
// `limit` it ends as `Unavailable`. The work such a call leaves behind finishes, or not, on a
// thread of its own that owns all it touches; a store or erase given up may still take
// effect afterwards.
struct Bounds {
  // Asked on the calling thread every few tens of milliseconds while the call waits; true
  // gives the call up.
  std::function<bool()> stop;
  // The longest a call waits, an unlock prompt the user is answering included.
  std::chrono::milliseconds limit = std::chrono::minutes(2);
};

// Connects to the Secret Service; succeeds when one is reachable.
Outcome<void> probe(const Bounds& bounds = {});

// The secret of (service, account), or nullopt when there is no such item. An item that
// stays locked is a `Locked` failure, never nullopt; a secret that is not UTF-8 text is a
// `Failed` failure.
Outcome<std::optional<std::string>> lookup(std::string_view service, std::string_view account,
                                           const Bounds& bounds = {});
// The same secret as stored bytes, whatever they hold.
Outcome<std::optional<std::string>> lookup_bytes(std::string_view service, std::string_view account,
                                                 const Bounds& bounds = {});

// Creates the item in the default collection, or replaces the secret of the existing one.
// A new item is labelled `label_for_new_item`, else "<service> (<account>)"; with a label
// for new items given, an existing item keeps its own label.
Outcome<void> store(std::string_view service, std::string_view account, std::string_view secret,
                    std::optional<std::string_view> label_for_new_item = std::nullopt, const Bounds& bounds = {});

// Deletes the item; true when one was deleted, false when there was none. An item that
// stays locked is a `Locked` failure and is kept.
Outcome<bool> erase(std::string_view service, std::string_view account, const Bounds& bounds = {});

}  // namespace velmora_keyring
