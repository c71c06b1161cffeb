#pragma once

#include <QString>

#include <cstdint>

namespace velmora::kit::cli {
struct SyncReport;
}  // namespace velmora::kit::cli

// The texts of the desktop notifications after a sync run.
namespace velmora::kit::sync_control {

struct Notice {
  QString title;
  QString body;
  bool operator==(const Notice&) const = default;
};

// "Synced N agent session(s)" with the uploaded projects' names, sorted and without
// repeats, or "Velmora is up to date." when none is named. `count` may include uploads
// held back from earlier runs.
Notice uploadNotice(std::int64_t count, const cli::SyncReport& report);
// "Velmora sync failed" with the message.
Notice failureNotice(const QString& message);

}  // namespace velmora::kit::sync_control
