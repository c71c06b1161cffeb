#include "kit/update/file_digest.hpp"
#include "kit/update/release_signature.hpp"
#include "kit/update/release_stager.hpp"
#include "kit/update/update_environment.hpp"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmora::kit::update {
namespace {

// Runs a program to its end; gives its standard output, or none when it failed.
std::optional<QByteArray> packageRun(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, arguments);
  if (!process.waitForFinished(300'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    return std::nullopt;
  }
  return process.readAllStandardOutput();
}

QByteArray packageFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What scripts/package-release makes of the real build is what the updater installs: the
// signature over the checksum file, the tarball's digest and the unpacked tree all pass its
// checks, and the manifest names this build's version. Needs the built app, so it runs as a
// test of its own (release_package) once everything is built.
TEST(PackageReleaseTest, TheAssetsOfTheRealBuildPassTheUpdatersChecks) {
  const QString build = qEnvironmentVariable("VELMORA_RELEASE_BUILD_DIR");
  if (build.isEmpty()) GTEST_SKIP() << "run by the release_package test, which names the build";
  QTemporaryDir work;
  const QString key = work.filePath(QStringLiteral("release-key.pem"));
  const QString out = work.filePath(QStringLiteral("out"));
  ASSERT_TRUE(packageRun(QStringLiteral("openssl"),
                         {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                          QStringLiteral("-out"), key}));
  const auto der = packageRun(QStringLiteral("openssl"), {QStringLiteral("pkey"), QStringLiteral("-in"), key,
                                                          QStringLiteral("-pubout"), QStringLiteral("-outform"),
                                                          QStringLiteral("DER")});
  ASSERT_TRUE(der && der->size() >= 32);
  const std::vector<QByteArray> keys{der->right(32)};

  ASSERT_TRUE(packageRun(QStringLiteral(VELMORA_KIT_SOURCE_DIR "/../../scripts/package-release"), {build, key, out}));
  const QString name = QStringLiteral("Velmora-linux-x86_64.tar.gz");
  EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name),
            (QStringList{name, name + u".sha256"_qs, name + u".sha256.sig"_qs}))
      << "the three assets and nothing else: never the key";

  const QString tarball = QDir(out).filePath(name);
  const auto digest = ReleaseSignature::signedDigest(packageFile(tarball + u".sha256"_qs),
                                                     packageFile(tarball + u".sha256.sig"_qs), keys);
  ASSERT_TRUE(digest.has_value());
  EXPECT_EQ(sha256(tarball).value_or(QString()), *digest);
  const QString staging = work.filePath(QStringLiteral("staged"));
  const auto staged = stageRelease(tarball, staging, runningBuildVersion());
  ASSERT_TRUE(staged.has_value()) << int(staged.error());
  EXPECT_EQ(packageFile(staging + u"/bin/VelmoraBar"_qs), packageFile(build + u"/Velmora/bin/VelmoraBar"_qs));
}

}  // namespace
}  // namespace velmora::kit::update
