/*
 * Checks that registering a folder picks files by the extension in their names and reports those
 * that registered, then that the bundled families fill the display, text and mono roles.
 * Registration lasts for the whole process, so the second test registers the bundle before it
 * builds the object that resolves the families.
 */
#include "theme/fonts.hpp"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora::bar {
namespace {

const QString kFontsource = QStringLiteral(VELMORA_FONTSOURCE_DIR);

TEST(FontFolder, RegistersFontsByExtensionInAnyCase) {
  QTemporaryDir dir;
  const QString woff2 = kFontsource + "/jetbrains-mono/files/jetbrains-mono-latin-400-normal.woff2";
  const QString woff = kFontsource + "/jetbrains-mono/files/jetbrains-mono-latin-500-normal.woff";
  // The name decides whether a file is tried and its bytes whether it registers: woff2 data passes
  // under .TTF and .otf names.
  const struct {
    QString source, name;
  } files[] = {
      {woff2, "Display.TTF"}, {woff2, "Mono.otf"}, {woff2, "text.woff2"}, {woff, "text.woff"},
      {woff2, "font.txt"},  // a font, but not by name: never tried
  };
  for (const auto& f : files) ASSERT_TRUE(QFile::copy(f.source, dir.filePath(f.name))) << f.name.toStdString();
  QFile notAFont(dir.filePath("broken.woff2"));
  ASSERT_TRUE(notAFont.open(QIODevice::WriteOnly));
  notAFont.write("these bytes are no font");
  notAFont.close();
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub.ttf"));  // folders are passed by

  // The list comes in name order, not copying order: text.woff stands before text.woff2 though it
  // was copied after it.
  EXPECT_EQ(registerFontFolder(dir.path()), (QStringList{"Display.TTF", "Mono.otf", "text.woff", "text.woff2"}));
  EXPECT_EQ(registerFontFolder(dir.filePath("missing")), QStringList());
}

TEST(FontFolder, TheBundledFamiliesServeTheirRoles) {
  const QStringList registered = registerFontFolder(QStringLiteral(VELMORA_BUNDLE_FONTS));
  EXPECT_EQ(registered.size(), 18);
  const Fonts fonts;
  EXPECT_EQ(fonts.available(), (QStringList{"Bricolage Grotesque", "Hanken Grotesk", "JetBrains Mono"}));
  EXPECT_TRUE(fonts.display().startsWith("Bricolage Grotesque"));  // the files report a longer name
  EXPECT_EQ(fonts.text(), "Hanken Grotesk");
  EXPECT_EQ(fonts.mono(), "JetBrains Mono");
  EXPECT_GT(fonts.pointsPerPixel(), 0);
}

}  // namespace
}  // namespace velmora::bar
