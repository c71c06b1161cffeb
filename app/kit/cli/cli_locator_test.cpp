/*
 * Covers the search order, the bundled path and the executable test. The search tests replace the
 * disk with a fixed set of paths, so they do not depend on what is installed; only the last test
 * creates a real file.
 */
#include "kit/cli/cli_locator.hpp"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

#include "kit/api/testing/printers.hpp"

namespace velmora::kit::cli {
namespace {

const QString kHome = QStringLiteral("/home/me");

// Stands in for the disk: a path is executable when it is in the set. With `asked` given, the
// paths are also recorded in the order they are tried, and that list must outlive the returned
// function.
CLILocator::IsExecutable executables(std::set<QString> paths, QStringList* asked = nullptr) {
  return [paths = std::move(paths), asked](const QString& path) {
    if (asked) *asked << path;
    return paths.contains(path);
  };
}

// In the first three rows the preferred path is removed step by step, so the result moves from the
// configured path to the bundled copy to a standard folder. Later rows cover an empty or absent
// setting, ".local/bin" winning over "bin" in the home folder, and nothing found.
TEST(CLILocatorResolve, ConfiguredThenBundledThenDefaults) {
  const QString bundled = QStringLiteral("/opt/Velmora/libexec/velmora/velmora");
  const QString tools = QStringLiteral("/home/me/tools/velmora");
  const QString local = QStringLiteral("/usr/local/bin/velmora");
  const struct {
    std::optional<QString> configured;
    std::set<QString> executable;
    std::optional<QString> expected;
  } cases[] = {
      {QStringLiteral("~/tools/velmora"), {tools, bundled}, tools},
      {QStringLiteral("~/tools/velmora"), {bundled, local}, bundled},
      {QStringLiteral("~/tools/velmora"), {local}, local},
      {QString(), {bundled}, bundled},
      {std::nullopt, {QStringLiteral("/home/me/.local/bin/velmora"), local}, QStringLiteral("/home/me/.local/bin/velmora")},
      {std::nullopt, {QStringLiteral("/home/me/bin/velmora"), QStringLiteral("/home/me/.local/bin/velmora")},
       QStringLiteral("/home/me/.local/bin/velmora")},
      {std::nullopt, {QStringLiteral("/usr/bin/velmora")}, QStringLiteral("/usr/bin/velmora")},
      {std::nullopt, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CLILocator::resolve(c.configured, kHome, bundled, executables(c.executable)), c.expected)
        << c.configured.value_or(QStringLiteral("(none)")).toStdString();
  }
}

TEST(CLILocatorResolve, AnEmptyConfiguredPathIsNeverTested) {
  QStringList asked;
  (void)CLILocator::resolve(QString(), kHome, std::nullopt, executables({}, &asked));
  // Nothing is executable here, so the search runs to its end, and an attempt on the empty path
  // would appear as an extra first entry.
  EXPECT_EQ(asked, CLILocator::candidates(kHome));
  EXPECT_EQ(asked, (QStringList{"/home/me/.local/bin/velmora", "/home/me/bin/velmora", "/usr/local/bin/velmora",
                                "/usr/bin/velmora"}));
}

TEST(CLILocatorBundledPath, BesideTheAppFolder) {
  EXPECT_EQ(CLILocator::bundledPath(QStringLiteral("/opt/Velmora/bin")),
            QStringLiteral("/opt/Velmora/libexec/velmora/velmora"));
  EXPECT_EQ(CLILocator::bundledPath(QStringLiteral("/opt/Velmora/bin/")),
            QStringLiteral("/opt/Velmora/libexec/velmora/velmora"));
  EXPECT_EQ(CLILocator::bundledPath(QString()), std::nullopt);
}

TEST(CLILocatorIsExecutableFile, OnlyExecutableRegularFiles) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("velmora"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // A newly created file has no execute permission, so being a regular file is not enough.
  EXPECT_FALSE(CLILocator::isExecutableFile(file));
  f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  EXPECT_TRUE(CLILocator::isExecutableFile(file));
  // The folder can be entered, which needs the same permission bit, but it is not a regular file.
  EXPECT_FALSE(CLILocator::isExecutableFile(dir.path()));
}

}  // namespace
}  // namespace velmora::kit::cli
