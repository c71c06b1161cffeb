/*
 * Unpacks a gzip-compressed tar into a new private folder and, when the tree passes every check,
 * returns the SHA-256 of its checksum list. writeEntries writes the entries and records them in a
 * StagedTree; stageRelease then resolves the links, sets the folder modes, compares the manifest
 * and hashes the files against the list. Folders are opened one name at a time from a single root
 * descriptor without following links, so an entry cannot redirect a later write. A refusal leaves
 * behind what was written so far.
 */
#include "kit/update/release_stager.hpp"

#include "kit/json/parse.hpp"
#include "kit/update/file_digest.hpp"

#include <QCryptographicHash>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::kit::update {
namespace {

// Entries must lie under kTopFolder, which is stripped from their names; the three other names are
// relative to what remains.
constexpr std::string_view kTopFolder = "Velmora";
constexpr std::string_view kSumsName = "SHA256SUMS";
constexpr std::string_view kManifestName = "manifest.json";
constexpr std::string_view kProgramPath = "bin/VelmoraBar";

// Owns one descriptor and closes it on destruction; -1 stands for none. It can be moved but not
// copied, so a descriptor is not closed twice.
class StagerFd {
 public:
  explicit StagerFd(int fd = -1) : fd_(fd) {}
  ~StagerFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  StagerFd(StagerFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  StagerFd& operator=(StagerFd&& other) noexcept {
    // The old descriptor goes to `other` and is closed when that is destroyed. For a temporary,
    // this is at the end of the assignment.
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

using StagePath = std::vector<std::string>;

// Joining split parts gives one spelling per path: "./bin//x" and "bin/x" both become "bin/x", so
// names can be compared as set and map keys.
std::string joinStagePath(const StagePath& parts) {
  std::string joined;
  for (const auto& part : parts) {
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return joined;
}

// The parts of a relative name, "." and empty parts dropped; none with an absolute name or "..".
std::optional<StagePath> splitStagePath(std::string_view name) {
  if (name.empty() || name.front() == '/') return std::nullopt;
  StagePath parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    // The last part ends at the end of the text, and start then moves past it, which ends the
    // loop. "Velmora/./bin/" gives {Velmora, bin}.
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  return parts;
}

// A link's target, read as text, stays inside the tree: relative, and never climbing above
// the root. Links on its way can still lead elsewhere: see `leadsBeneath`.
bool linkStaysInside(const StagePath& linkParent, std::string_view target) {
  if (target.empty() || target.front() == '/') return false;
  // Depth counts folders below the root. For a link in lib/qt it starts at 2: "../../x" goes 1, 0,
  // 1 and passes, while a third ".." at depth 0 is refused.
  std::size_t depth = linkParent.size();
  std::size_t start = 0;
  while (start <= target.size()) {
    const std::size_t end = std::min(target.find('/', start), target.size());
    const std::string_view part = target.substr(start, end - start);
    if (part == "..") {
      if (depth == 0) return false;
      --depth;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return true;
}

// Opens the folder `parts` below `root`, making missing ones 0700 when asked; never through a link.
std::expected<StagerFd, StageRefusal> openStageFolder(int root, const StagePath& parts, std::size_t count,
                                                      bool create = true) {
  // A duplicate, so that stepping down can close `current` without closing the caller's root. With
  // a count of 0 the duplicate itself is returned.
  StagerFd current(::dup(root));
  if (!current.valid()) return std::unexpected(StageRefusal::WriteFailed);
  for (std::size_t i = 0; i < count; ++i) {
    const char* name = parts[i].c_str();
    // O_NOFOLLOW guards just the last name of a path, so each folder is opened by its single name,
    // relative to the one before.
    int fd = ::openat(current.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && create) {
      if (::mkdirat(current.get(), name, 0700) != 0) return std::unexpected(StageRefusal::WriteFailed);
      fd = ::openat(current.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    // ENOTDIR and ELOOP mean that a file or a link stands where a folder is needed, which is the
    // archive's doing and not a failed write.
    if (fd < 0) return std::unexpected(errno == ENOTDIR || errno == ELOOP ? StageRefusal::Unsafe : StageRefusal::WriteFailed);
    current = StagerFd(fd);
  }
  return current;
}

// Where the staged link `name` leads, as the kernel resolves it beneath `root`: false when
// the way climbs out (through any link on it), loops, or ends at nothing. Asked once every
// entry is written, since a link written later can move where an earlier one leads.
bool leadsBeneath(int root, const std::string& name) {
  open_how how{};
  // O_PATH resolves the name without opening what it leads to for reading, so the target needs no
  // read permission.
  how.flags = O_PATH | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const long fd = ::syscall(SYS_openat2, root, name.c_str(), &how, sizeof how);
    if (fd >= 0) {
      ::close(static_cast<int>(fd));
      return true;
    }
    // The kernel reports EAGAIN when a rename or mount elsewhere leaves a ".." step uncertain, so
    // that is retried, up to 8 attempts. Other errors count as leading outside, including ENOSYS
    // from a kernel without openat2.
    if (errno != EAGAIN && errno != EINTR) return false;
  }
  return false;
}

bool writeAllTo(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    // write may take fewer bytes than asked, hence the loop; a result of 0 counts as failure, or
    // the loop might not end.
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};

// What writeEntries has put on disk, kept for the checks that need the whole tree.
struct StagedTree {
  std::set<std::string> files;  // regular files, relative to the root
  std::vector<std::string> links;
  // The modes to set at the end. Folders made just as parents of an entry are not recorded and
  // stay 0700.
  std::vector<std::pair<StagePath, mode_t>> folders;
};

std::expected<void, StageRefusal> writeEntries(archive* reader, int root, const StageLimits& limits, StagedTree& tree,
                                               const std::stop_token& stop) {
  qint64 entries = 0;
  qint64 bytes = 0;
  archive_entry* entry = nullptr;
  while (true) {
    if (stop.stop_requested()) return std::unexpected(StageRefusal::Stopped);
    const int status = archive_read_next_header(reader, &entry);
    if (status == ARCHIVE_EOF) return {};
    // Codes below ARCHIVE_WARN are failures; after a mere warning the entry can still be used.
    if (status < ARCHIVE_WARN) return std::unexpected(StageRefusal::Unreadable);
    // The top folder's own entry counts too. With a limit of 3, the fourth header is refused.
    if (++entries > limits.maxEntries) return std::unexpected(StageRefusal::OverCap);
    const char* name = archive_entry_pathname(entry);
    auto parts = name ? splitStagePath(name) : std::nullopt;
    // The first part is compared as a whole, so "VelmoraX/a" is refused, while "./Velmora/a"
    // passes because the "." has been dropped.
    if (!parts || parts->empty() || parts->front() != kTopFolder) return std::unexpected(StageRefusal::Unsafe);
    parts->erase(parts->begin());
    const mode_t type = archive_entry_filetype(entry);
    if (archive_entry_hardlink(entry) != nullptr) return std::unexpected(StageRefusal::Unsafe);
    if (parts->empty()) {
      if (type != AE_IFDIR) return std::unexpected(StageRefusal::Unsafe);
      continue;  // the top folder is the staging folder itself
    }
    // An archive may list a file before its folder, or not list the folder at all, so missing
    // parents are made here.
    auto parent = openStageFolder(root, *parts, parts->size() - 1);
    if (!parent) return std::unexpected(parent.error());
    const char* leaf = parts->back().c_str();
    // For example, 04777 becomes 0755 and 0666 becomes 0644.
    const mode_t mode = archive_entry_perm(entry) & 0755;  // no set-id, sticky or group/other write
    if (type == AE_IFDIR) {
      if (::mkdirat(parent->get(), leaf, 0700) != 0) {
        struct stat existing {};
        // The folder may exist already, as the parent of an earlier entry or from a repeated one.
        // A file or link of that name is refused: errno is still EEXIST when fstatat succeeds.
        if (errno != EEXIST || ::fstatat(parent->get(), leaf, &existing, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(existing.st_mode)) {
          return std::unexpected(errno == EEXIST ? StageRefusal::Unsafe : StageRefusal::WriteFailed);
        }
      }
      tree.folders.emplace_back(*parts, mode | 0700);
    } else if (type == AE_IFLNK) {
      const char* target = archive_entry_symlink(entry);
      const StagePath linkParent(parts->begin(), parts->end() - 1);
      if (!target || !linkStaysInside(linkParent, target)) return std::unexpected(StageRefusal::Unsafe);
      // symlinkat does not replace an existing name, so a second entry for the same path is
      // refused.
      if (::symlinkat(target, parent->get(), leaf) != 0) {
        return std::unexpected(errno == EEXIST ? StageRefusal::Unsafe : StageRefusal::WriteFailed);
      }
      tree.links.push_back(joinStagePath(*parts));
    } else if (type == AE_IFREG) {
      // O_EXCL makes a repeated name fail instead of overwriting the first file or writing through
      // a link. The file stays 0600 until it is complete.
      StagerFd file(::openat(parent->get(), leaf, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (!file.valid()) return std::unexpected(errno == EEXIST ? StageRefusal::Unsafe : StageRefusal::WriteFailed);
      const void* block = nullptr;
      std::size_t size = 0;
      la_int64_t offset = 0;
      while (true) {
        const int read = archive_read_data_block(reader, &block, &size, &offset);
        if (read == ARCHIVE_EOF) break;
        if (read < ARCHIVE_WARN) return std::unexpected(StageRefusal::Unreadable);
        if (stop.stop_requested()) return std::unexpected(StageRefusal::Stopped);
        // Counts unpacked bytes over all files, before they are written, so a small tarball cannot
        // expand past the limit.
        bytes += static_cast<qint64>(size);
        if (bytes > limits.maxBytes) return std::unexpected(StageRefusal::OverCap);
        // Each block carries its own offset; in a sparse file the gaps skipped here read back as
        // zeros.
        if (offset >= 0 && ::lseek(file.get(), offset, SEEK_SET) < 0) return std::unexpected(StageRefusal::WriteFailed);
        if (!writeAllTo(file.get(), static_cast<const char*>(block), size)) return std::unexpected(StageRefusal::WriteFailed);
      }
      // The sync makes the kernel report write errors that were still pending, so a file is
      // recorded once its bytes have reached the disk.
      if (::fchmod(file.get(), mode | 0600) != 0 || ::fsync(file.get()) != 0) {
        return std::unexpected(StageRefusal::WriteFailed);
      }
      tree.files.insert(joinStagePath(*parts));
    } else {
      return std::unexpected(StageRefusal::Unsafe);  // devices, FIFOs, sockets
    }
  }
}

// The bytes of a staged regular file, read without following a link; none past `maxBytes`.
std::optional<QByteArray> readStagedFile(int root, std::string_view name, qint64 maxBytes) {
  auto parts = splitStagePath(name);
  if (!parts || parts->empty()) return std::nullopt;
  // Reading must not create folders: a missing one means that the file is not there.
  auto parent = openStageFolder(root, *parts, parts->size() - 1, false);
  if (!parent) return std::nullopt;
  StagerFd fd(::openat(parent->get(), parts->back().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes) {
    return std::nullopt;
  }
  QFile file;
  // The descriptor still belongs to `fd`, so QFile must not close it as well.
  if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return std::nullopt;
  return file.readAll();
}

// Hashes in pieces and so needs no size limit, unlike readStagedFile. A failure gives none, which
// compares unequal to every listed digest.
std::optional<QByteArray> stagedFileDigest(int root, const std::string& name) {
  auto parts = splitStagePath(name);
  if (!parts || parts->empty()) return std::nullopt;
  auto parent = openStageFolder(root, *parts, parts->size() - 1, false);
  if (!parent) return std::nullopt;
  StagerFd fd(::openat(parent->get(), parts->back().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  const auto digest = sha256OfDescriptor(fd.get());
  return digest ? std::optional(digest->toLatin1()) : std::nullopt;
}

std::expected<void, StageRefusal> checkManifest(int root, const QString& version) {
  const auto bytes = readStagedFile(root, kManifestName, 64 << 10);
  if (!bytes) return std::unexpected(StageRefusal::WrongApp);
  const auto manifest = json::parse(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
  if (!manifest || !manifest->is_object()) return std::unexpected(StageRefusal::WrongApp);
  const auto id = manifest->find("id");
  if (id == manifest->end() || !id->is_string() || QString::fromStdString(id->get<std::string>()) != appIdentifier) {
    return std::unexpected(StageRefusal::WrongApp);
  }
  const auto named = manifest->find("version");
  // The version must match as exact text: "1.2" and "1.2.0" differ.
  if (named == manifest->end() || !named->is_string() || QString::fromStdString(named->get<std::string>()) != version) {
    return std::unexpected(StageRefusal::VersionMismatch);
  }
  return {};
}

// Every staged file but the list itself is listed once, and hashes to its line.
std::expected<QString, StageRefusal> checkSums(int root, const StagedTree& tree, const std::stop_token& stop) {
  const auto bytes = readStagedFile(root, kSumsName, 16 << 20);
  if (!bytes) return std::unexpected(StageRefusal::SumsMismatch);
  std::map<std::string, QByteArray> listed;
  for (const QByteArray& line : bytes->split('\n')) {
    // The newline at the end of the list leaves an empty last piece. Other lines need 64 digits,
    // two separators and at least one character of name, hence the minimum of 67.
    if (line.isEmpty()) continue;
    // "<64 hex digits> <space or *><name>", as sha256sum writes it.
    if (line.size() < 67 || line[64] != ' ' || (line[65] != ' ' && line[65] != '*')) {
      return std::unexpected(StageRefusal::SumsMismatch);
    }
    // Computed digests are lower case. Text that is not hex gets through here but matches none of
    // them later.
    const QByteArray digest = line.left(64).toLower();
    auto parts = splitStagePath(line.mid(66).toStdString());
    if (!parts || parts->empty()) return std::unexpected(StageRefusal::SumsMismatch);
    // A name listed twice is refused, even when both lines agree.
    if (!listed.emplace(joinStagePath(*parts), digest).second) return std::unexpected(StageRefusal::SumsMismatch);
  }
  std::set<std::string> expected = tree.files;
  expected.erase(std::string(kSumsName));
  // The listed names are unique, so equal counts and the membership test below prove that both
  // sets are the same. With files {a, b}, a list of {a} fails here and {a, c} fails at c.
  if (listed.size() != expected.size()) return std::unexpected(StageRefusal::SumsMismatch);
  for (const auto& [name, digest] : listed) {
    if (stop.stop_requested()) return std::unexpected(StageRefusal::Stopped);
    if (!expected.contains(name) || stagedFileDigest(root, name) != digest) {
      return std::unexpected(StageRefusal::SumsMismatch);
    }
  }
  // The list covers every other file, so its own digest stands for the files of the whole tree. It
  // is taken from the bytes just checked, not from a second read.
  return QString::fromLatin1(QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex());
}

}  // namespace

std::expected<QString, StageRefusal> stageRelease(const QString& tarball, const QString& staging, const QString& version,
                                                  StageLimits limits, std::stop_token stop) {
  const QByteArray stagingPath = QFile::encodeName(staging);
  // Fails when the path exists, so staging starts from an empty folder. After a refusal the folder
  // must be removed before the same path can be used again.
  if (::mkdir(stagingPath.constData(), 0700) != 0) return std::unexpected(StageRefusal::WriteFailed);
  StagerFd root(::open(stagingPath.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!root.valid()) return std::unexpected(StageRefusal::WriteFailed);

  const std::unique_ptr<archive, ArchiveCloser> reader(archive_read_new());
  // Just gzip and tar are enabled, so libarchive does not try its other formats on the download.
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_format_tar(reader.get());
  if (archive_read_open_filename(reader.get(), QFile::encodeName(tarball).constData(), 1 << 20) != ARCHIVE_OK) {
    return std::unexpected(StageRefusal::Unreadable);
  }
  StagedTree tree;
  if (auto written = writeEntries(reader.get(), root.get(), limits, tree, stop); !written) return std::unexpected(written.error());
  for (const std::string& link : tree.links) {
    // With lib/d leading to "..", a link lib/x to "d/.." passes the text check at depths 1, 2, 1,
    // but really ends above the root. Resolving it finds that.
    if (!leadsBeneath(root.get(), link)) return std::unexpected(StageRefusal::Unsafe);
  }
  for (const auto& [parts, mode] : tree.folders) {
    auto folder = openStageFolder(root.get(), parts, parts.size(), false);
    if (!folder || ::fchmod(folder->get(), mode) != 0) return std::unexpected(StageRefusal::WriteFailed);
  }
  // `files` holds regular files alone, so a link at the program's path does not count.
  if (!tree.files.contains(std::string(kProgramPath))) return std::unexpected(StageRefusal::WrongApp);
  // The small manifest is checked first, so the wrong app or version is refused before the files
  // are hashed.
  if (auto manifest = checkManifest(root.get(), version); !manifest) return std::unexpected(manifest.error());
  return checkSums(root.get(), tree, stop);
}

}  // namespace velmora::kit::update
