#include "logs/note/redaction.hpp"

namespace velmora::logs::note {

// Fails closed until the redaction library is linked: no note text leaves unredacted.
Redacted redact(std::string_view) { return std::unexpected(std::string("redaction is not available in this build")); }

}  // namespace velmora::logs::note
