#include "resolve.hpp"

#include <algorithm>

namespace velmora_redact {

std::vector<Finding> resolve(std::span<const Finding> cluster) {
  if (cluster.size() <= 1) return {cluster.begin(), cluster.end()};
  std::vector<std::size_t> cuts;
  cuts.reserve(cluster.size() * 2);
  for (const Finding& f : cluster) {
    cuts.push_back(f.start);
    cuts.push_back(f.end);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  // Sweep the pieces in order with the findings that cover the current one. Each row's
  // findings are disjoint, so few are active at once even in a very long cluster.
  std::vector<const Finding*> active;
  std::size_t next = 0;
  std::vector<Finding> pieces;
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const std::size_t start = cuts[k], end = cuts[k + 1];
    std::erase_if(active, [start](const Finding* f) { return f->end <= start; });
    while (next < cluster.size() && cluster[next].start <= start) {
      if (cluster[next].end > start) active.push_back(&cluster[next]);
      ++next;
    }
    // Ends are cut points, so a finding that reaches past `start` covers the whole piece.
    const Finding* winner = nullptr;
    for (const Finding* f : active) {
      if (winner == nullptr || f->kind.priority() < winner->kind.priority() ||
          (f->kind.priority() == winner->kind.priority() && f->end - f->start > winner->end - winner->start)) {
        winner = f;
      }
    }
    if (winner == nullptr) continue;
    if (!pieces.empty() && pieces.back().kind == winner->kind && pieces.back().end == start) {
      pieces.back().end = end;
    } else {
      pieces.push_back({start, end, winner->kind});
    }
  }
  return pieces;
}

std::vector<Finding> resolve_all(std::span<const Finding> sorted) {
  std::vector<Finding> out;
  out.reserve(sorted.size());
  std::size_t first = 0;
  std::size_t reach = 0;
  for (std::size_t i = 0; i <= sorted.size(); ++i) {
    if (i == sorted.size() || (i > first && sorted[i].start >= reach)) {
      if (i == first + 1) {
        out.push_back(sorted[first]);
      } else if (i > first) {
        const auto pieces = resolve(sorted.subspan(first, i - first));
        out.insert(out.end(), pieces.begin(), pieces.end());
      }
      first = i;
      reach = 0;
    }
    if (i < sorted.size()) reach = std::max(reach, sorted[i].end);
  }
  return out;
}

}  // namespace velmora_redact
