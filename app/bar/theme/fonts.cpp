/*
 * Registers the bundled font files and picks a family for each text role. Fonts looks at the
 * installed families once, in its constructor, so registerFontFolder must have run before it is
 * made.
 */
#include "theme/fonts.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include "kit/design/font_files.hpp"

namespace velmora::bar {

namespace design = velmora::kit::design;

QStringList registerFontFolder(const QString& folder) {
  QStringList registered;
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Readable, QDir::Name)) {
    if (!design::isFontFileName(name)) continue;
    // A negative id means Qt could not load the file; it is left out of the result.
    if (QFontDatabase::addApplicationFont(dir.filePath(name)) >= 0) registered.append(name);
  }
  return registered;
}

QString bundledFontFolder() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/velmora/fonts"));
}

Fonts::Fonts(QObject* parent) : QObject(parent) {
  const QStringList families = QFontDatabase::families();
  const auto resolve = [&](const char* role, QFontDatabase::SystemFont fallback) {
    if (auto family = design::familyForRole(QString::fromLatin1(role), families)) {
      // Only roles whose own family was found are listed; the others use the system's font.
      available_.append(QString::fromLatin1(role));
      return *family;
    }
    return QFontDatabase::systemFont(fallback).family();
  };
  display_ = resolve(design::kDisplayFamily, QFontDatabase::GeneralFont);
  text_ = resolve(design::kTextFamily, QFontDatabase::GeneralFont);
  mono_ = resolve(design::kMonoFamily, QFontDatabase::FixedFont);
  // A point is 1/72 inch, so 96 dots per inch gives 0.75. Without a usable screen the member keeps
  // its initial value.
  if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->logicalDotsPerInchY() > 0)
    pointsPerPixel_ = 72.0 / screen->logicalDotsPerInchY();
}

}  // namespace velmora::bar
