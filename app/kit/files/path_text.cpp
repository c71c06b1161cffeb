/*
 * Takes paths apart and joins them as plain text, without looking at the disk.
 */
#include "kit/files/path_text.hpp"

namespace velmora::kit::files {

QString lastPathComponent(const QString& path) {
  QStringView view(path);
  while (view.size() > 1 && view.endsWith(u'/')) view.chop(1);
  // A path of slashes only, such as "///", has been cut to one by now.
  if (view == u"/") return QStringLiteral("/");
  // Without a slash the index is -1, so the whole text is returned.
  return view.mid(view.lastIndexOf(u'/') + 1).toString();
}

QString joinPath(const QString& base, const QString& relative) {
  // Adding a slash to an empty base would make the relative path absolute.
  if (base.isEmpty()) return relative;
  return base.endsWith(u'/') ? base + relative : base + u'/' + relative;
}

}  // namespace velmora::kit::files
