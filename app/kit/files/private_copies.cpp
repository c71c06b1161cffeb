/*
 * Maps each original path to one path in a temporary folder and fills that with the original's
 * bytes when they can be read within the limit. The mapping is recorded before reading starts, so
 * an original is tried once and later calls get the same path even when no copy was made.
 */
#include "kit/files/private_copies.hpp"

#include <QDir>
#include <QFileInfo>

#include "kit/files/atomic_write.hpp"
#include "kit/files/log.hpp"
#include "kit/files/regular_file.hpp"

namespace velmora::kit::files {

QString PrivateCopies::copyOf(const QString& original, qint64 maxBytes) {
  // A later call does not look at `maxBytes` or at the original again.
  if (const auto known = copies_.find(original); known != copies_.end()) return known->second;
  // A folder of its own for each, so that two originals of one name stay apart.
  const QString copy = folder_.filePath(QString::number(copies_.size())) + u'/' + QFileInfo(original).fileName();
  copies_.emplace(original, copy);
  const auto bytes = readRegularFile(original, maxBytes);
  if (!bytes) {
    // The text is empty for a missing original, which is normal and not logged.
    if (const QString why = refusalText(bytes.error(), maxBytes); !why.isEmpty()) {
      qCWarning(lcFiles, "%s is left out of this run, which starts without it: it %s", qPrintable(original),
                qPrintable(why));
    }
    // Lets the caller create the file at this path later without making the folder first.
    QDir().mkpath(QFileInfo(copy).path());
    return copy;
  }
  if (const auto written = writeAtomically(copy, *bytes); !written) {
    qCWarning(lcFiles, "%s could not be copied for this run, which starts without it: %s", qPrintable(original),
              qPrintable(written.error()));
  }
  return copy;
}

}  // namespace velmora::kit::files
