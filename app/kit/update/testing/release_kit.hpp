#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <vector>

typedef struct evp_pkey_st EVP_PKEY;

// What tests of the updater make of a release: a signing key, a tarball written with
// libarchive's writer, and the feed entry that points at its three assets.
namespace velmora::kit::testing {

// A throw-away Ed25519 key standing in for the release key built into the app.
class TestKey {
 public:
  TestKey();
  ~TestKey();
  QByteArray publicKey() const;
  QByteArray sign(const QByteArray& message) const;

 private:
  EVP_PKEY* key_ = nullptr;
};

// One tarball entry; a name is used exactly as given.
struct TarEntry {
  enum class Type { File, Folder, Symlink, Hardlink, Device, Fifo };
  std::string name;
  Type type = Type::File;
  std::string body;    // a file's bytes
  std::string target;  // a link's target
  int mode = 0644;
};

// "Velmora/" with bin/VelmoraBar (`program`), manifest.json and a SHA256SUMS of every file
// (`extra` files included; `unlisted` ones added after the list was made).
std::vector<TarEntry> releaseTree(const std::string& version, const std::string& program,
                                  const std::vector<TarEntry>& extra = {}, const std::vector<TarEntry>& unlisted = {},
                                  const std::string& id = "app.velmora.bar");

// l -> ., m -> l/.., n -> m/.., … t -> s/.. and passwd -> t/etc/passwd: read as text each
// link stays inside "Velmora/", yet m already leads above it and passwd to /etc/passwd.
std::vector<TarEntry> linksClimbingOut();

// Writes a gzip tarball; false when libarchive refused.
bool writeTarball(const QString& path, const std::vector<TarEntry>& entries);

std::string sha256Hex(const std::string& bytes);

// A feed of one release "linux-v<version>" whose assets lie under `assetBase`.
std::string feedWithRelease(const std::string& version, const std::string& assetBase, const std::string& notes = "");

}  // namespace velmora::kit::testing
