#pragma once

#include <filesystem>
#include <optional>

namespace velmora::jobs {

// A job's private working folder in the system's temporary folder: created alone with
// mode 0700, never an existing one, removed with everything in it when dropped.
class WorkFolder {
 public:
  // "velmora-job-<pid>-<nanoseconds since 1970>"; nothing when it could not be made.
  static std::optional<WorkFolder> create();

  ~WorkFolder();
  WorkFolder(WorkFolder&& other) noexcept;
  WorkFolder& operator=(WorkFolder&&) = delete;
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  explicit WorkFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

}  // namespace velmora::jobs
