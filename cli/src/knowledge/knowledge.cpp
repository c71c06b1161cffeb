#include "knowledge/knowledge.hpp"

#include "not_available.hpp"

namespace velmora::knowledge {

Result<> run(const Command&, std::string_view, const Out&) { return not_available("knowledge commands"); }

}  // namespace velmora::knowledge
