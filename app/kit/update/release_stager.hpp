#pragma once

#include <QString>

#include <expected>
#include <stop_token>

namespace velmora::kit::update {

// Why an unpacked release is not staged.
enum class StageRefusal {
  Unreadable,       // not a tarball we can read
  Unsafe,           // an entry outside the one top folder, a link leaving it, a device, a hard link…
  OverCap,          // too many entries or too many bytes
  WrongApp,         // no manifest naming this app, or no program
  VersionMismatch,  // the manifest names another version
  SumsMismatch,     // SHA256SUMS misses a file, lists one too many, or a file differs
  WriteFailed,      // the staging folder could not be written (full disk, no permission)
  Stopped,          // the caller asked it to stop
};

struct StageLimits {
  qint64 maxEntries = 20'000;
  qint64 maxBytes = qint64(2) << 30;  // counted as written
};

// Unpacks the release tarball's one top folder "Velmora/" into `staging`, a new 0700 folder,
// writing every entry itself relative to it; then checks that manifest.json names this app
// and exactly `version`, and that SHA256SUMS lists every file and each matches. Gives the
// SHA-256 of SHA256SUMS, which the swap script checks again. Runs on a worker: values only;
// `stop` ends it between two blocks. The caller removes `staging` after a refusal.
std::expected<QString, StageRefusal> stageRelease(const QString& tarball, const QString& staging, const QString& version,
                                                  StageLimits limits = {}, std::stop_token stop = {});

inline constexpr QStringView appIdentifier = u"app.velmora.bar";

}  // namespace velmora::kit::update
