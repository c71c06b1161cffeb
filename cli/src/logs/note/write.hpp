#pragma once

#include <optional>
#include <string>

#include "logs/note/plan.hpp"

namespace velmora::api {
class Client;
}

namespace velmora::logs::note {

// Writes the session's note under its slug with the destination's client and records
// the outcome in `planned`; a failure is kept there and never stops the sync.
void write(const api::Client& client, const SessionRecord& record, Planned& planned,
           const std::optional<std::string>& source_id);

}  // namespace velmora::logs::note
