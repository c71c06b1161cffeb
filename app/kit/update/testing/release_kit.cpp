/*
 * Builds the material the updater tests feed to the code under test: an Ed25519 key pair, release
 * trees, tarballs and a release feed. releaseTree and linksClimbingOut only describe entries in
 * memory, so a test can alter them before writeTarball turns them into a file. writeTarball checks
 * nothing about names or links, which lets tests produce archives that staging has to refuse.
 */
#include "kit/update/testing/release_kit.hpp"

#include <QCryptographicHash>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <nlohmann/json.hpp>

namespace velmora::kit::testing {

// Makes a fresh random key pair for each object, so a signature only verifies against the
// publicKey() of the same object.
TestKey::TestKey() {
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                        &EVP_PKEY_CTX_free);
  if (context && EVP_PKEY_keygen_init(context.get()) == 1) EVP_PKEY_keygen(context.get(), &key_);
}

TestKey::~TestKey() { EVP_PKEY_free(key_); }

QByteArray TestKey::publicKey() const {
  // An Ed25519 public key is 32 raw bytes; `size` passes the room in the buffer and receives the
  // length written.
  QByteArray raw(32, '\0');
  std::size_t size = 32;
  EVP_PKEY_get_raw_public_key(key_, reinterpret_cast<unsigned char*>(raw.data()), &size);
  return raw;
}

QByteArray TestKey::sign(const QByteArray& message) const {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  QByteArray signature(64, '\0');
  std::size_t size = 64;
  // No digest is named because Ed25519 does its own hashing and takes the whole message in one
  // call. The signature has 64 bytes.
  EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_);
  EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                 reinterpret_cast<const unsigned char*>(message.constData()), static_cast<std::size_t>(message.size()));
  return signature;
}

std::string sha256Hex(const std::string& bytes) {
  return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                  QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

// Describes a complete release whose SHA256SUMS matches its files. `extra` entries come before the
// list and are covered by it; `unlisted` ones follow it and are not, which is how a test gets a
// file the list misses.
std::vector<TarEntry> releaseTree(const std::string& version, const std::string& program,
                                  const std::vector<TarEntry>& extra, const std::vector<TarEntry>& unlisted,
                                  const std::string& id) {
  using Type = TarEntry::Type;
  // Tests reach into this order by index: the program is entry 2 and the manifest entry 3.
  std::vector<TarEntry> entries{{"Velmora/", Type::Folder, "", "", 0755},
                                {"Velmora/bin/", Type::Folder, "", "", 0755},
                                {"Velmora/bin/VelmoraBar", Type::File, program, "", 0755},
                                {"Velmora/manifest.json", Type::File,
                                 nlohmann::json{{"id", id}, {"version", version}}.dump()}};
  entries.insert(entries.end(), extra.begin(), extra.end());
  std::string sums;
  for (const TarEntry& entry : entries) {
    // Folders, links and special entries have no line in the list.
    if (entry.type != Type::File) continue;
    // Names are relative to the top folder: "Velmora/bin/VelmoraBar" is listed as
    // "bin/VelmoraBar", after the digest and two spaces.
    sums += sha256Hex(entry.body) + "  " + entry.name.substr(std::string("Velmora/").size()) + "\n";
  }
  // Added after the loop, so the list does not name itself. Without unlisted entries it is the
  // last entry, which tests read with back().
  entries.push_back({"Velmora/SHA256SUMS", Type::File, sums});
  entries.insert(entries.end(), unlisted.begin(), unlisted.end());
  return entries;
}

// Links that each look harmless but together leave the tree. As text, "l/.." names the top folder
// itself; followed on disk, l is already the top folder, so m is its parent, n is one level
// higher, and so on.
std::vector<TarEntry> linksClimbingOut() {
  using Type = TarEntry::Type;
  std::vector<TarEntry> links{{"Velmora/l", Type::Symlink, "", "."}};
  // The eight links m to t climb one level each, so t stands eight levels above the top folder and
  // the last link reaches etc/passwd from there.
  for (char name = 'm'; name <= 't'; ++name) {
    links.push_back({std::string("Velmora/") + name, Type::Symlink, "", std::string(1, char(name - 1)) + "/.."});
  }
  links.push_back({"Velmora/passwd", Type::Symlink, "", "t/etc/passwd"});
  return links;
}

// Writes the entries in the order given, duplicates included, and gives false at the first header,
// body or closing step that fails.
bool writeTarball(const QString& path, const std::vector<TarEntry>& entries) {
  using Type = TarEntry::Type;
  std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(), &archive_write_free);
  archive_write_add_filter_gzip(writer.get());
  archive_write_set_format_pax_restricted(writer.get());
  if (archive_write_open_filename(writer.get(), QFile::encodeName(path).constData()) != ARCHIVE_OK) return false;
  for (const TarEntry& e : entries) {
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), &archive_entry_free);
    archive_entry_set_pathname(entry.get(), e.name.c_str());
    archive_entry_set_perm(entry.get(), static_cast<mode_t>(e.mode));
    switch (e.type) {
      case Type::File:
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        // The size goes into the tar header, ahead of the body, so it has to be set before the
        // header is written.
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(e.body.size()));
        break;
      case Type::Folder:
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        break;
      case Type::Symlink:
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_set_symlink(entry.get(), e.target.c_str());
        break;
      case Type::Hardlink:
        // A hard link is marked by its link target, not by a file type of its own, and gets no
        // body here.
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_hardlink(entry.get(), e.target.c_str());
        break;
      case Type::Device:
        archive_entry_set_filetype(entry.get(), AE_IFCHR);
        archive_entry_set_rdev(entry.get(), makedev(1, 3));
        break;
      case Type::Fifo:
        archive_entry_set_filetype(entry.get(), AE_IFIFO);
        break;
    }
    if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK) return false;
    // Only plain files have a body; a short write counts as failure.
    if (e.type == Type::File && !e.body.empty() &&
        archive_write_data(writer.get(), e.body.data(), e.body.size()) != static_cast<la_ssize_t>(e.body.size())) {
      return false;
    }
  }
  // Closed explicitly because the last blocks are flushed here, and the deleter would drop an
  // error.
  return archive_write_close(writer.get()) == ARCHIVE_OK;
}

// Gives a feed with one published release, tagged "linux-v" and the version. The assets are the
// tarball, its checksum and the signature of that checksum, each at assetBase plus its name.
std::string feedWithRelease(const std::string& version, const std::string& assetBase, const std::string& notes) {
  const std::string tag = "linux-v" + version;
  nlohmann::json assets = nlohmann::json::array();
  for (const char* name : {"Velmora-linux-x86_64.tar.gz", "Velmora-linux-x86_64.tar.gz.sha256",
                           "Velmora-linux-x86_64.tar.gz.sha256.sig"}) {
    assets.push_back({{"name", name}, {"browser_download_url", assetBase + "/" + name}});
  }
  // The outer array is spelled out since the feed is a list of releases, even with one in it.
  // dump() escapes the notes, so they may hold quotes or line breaks.
  return nlohmann::json::array({{{"tag_name", tag},
                                 {"html_url", assetBase + "/page/" + tag},
                                 {"body", notes},
                                 {"draft", false},
                                 {"prerelease", false},
                                 {"assets", assets}}})
      .dump();
}

}  // namespace velmora::kit::testing
