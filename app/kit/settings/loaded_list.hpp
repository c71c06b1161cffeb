#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "kit/api/failure.hpp"

namespace velmora::kit::settings {

// One list the Settings page loads: its rows, or the failure shown in their place. Reloads
// may overlap; the answer of the latest reload to start stays, whichever ends last.
template <class Row>
struct LoadedList {
  std::vector<Row> rows;
  std::optional<QString> error;
  std::uint64_t writtenBy = 0;  // the serial of the reload that wrote last

  // Takes the answer of reload `serial`; false, and nothing changes, when a later reload wrote already.
  bool take(std::uint64_t serial, api::Result<std::vector<Row>> answer) {
    if (serial <= writtenBy) return false;
    writtenBy = serial;
    if (answer) {
      rows = std::move(*answer);
      error.reset();
    } else {
      error = api::description(answer.error());
    }
    return true;
  }
  void clear() {
    rows.clear();
    error.reset();
  }
  bool empty() const { return rows.empty() && !error; }
};

}  // namespace velmora::kit::settings
