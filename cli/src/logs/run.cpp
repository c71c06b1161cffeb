#include "logs/run.hpp"

#include "not_available.hpp"

namespace velmora::logs {

Result<> run(const Command&, std::string_view, const Out&) { return not_available("logs"); }

}  // namespace velmora::logs
