#pragma once

#include <span>
#include <vector>

#include "velmora_redact/redact.hpp"

namespace velmora_redact {

// The disjoint pieces of one cluster of overlapping findings (sorted as `find` sorts):
// each piece between consecutive cut points goes to the covering finding of lowest
// priority value, then longest span, then first; neighbouring pieces of one kind merge.
std::vector<Finding> resolve(std::span<const Finding> cluster);

// Groups sorted findings into clusters of overlapping ones (touching ones stay apart) and
// resolves each: the result is sorted and disjoint.
std::vector<Finding> resolve_all(std::span<const Finding> sorted);

}  // namespace velmora_redact
