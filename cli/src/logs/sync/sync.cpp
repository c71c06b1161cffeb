#include "logs/sync/sync.hpp"

#include "not_available.hpp"

namespace velmora::logs {

Result<> sync(const Sync&, std::string_view, const Out&) { return not_available("logs sync"); }

}  // namespace velmora::logs
