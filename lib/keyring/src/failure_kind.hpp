#pragma once

#include <string_view>

#include "velmora_keyring/keyring.hpp"

namespace velmora_keyring {

// What a GLib error of the keyring's road means for the caller, from its domain's name and
// its code: no Secret Service to talk to (none on the bus, its start failed, the bus went
// away or it never answered), an item or collection that stayed locked, or anything else
// as `otherwise`.
Failure::Kind failure_kind(std::string_view domain, int code, Failure::Kind otherwise);

}  // namespace velmora_keyring
