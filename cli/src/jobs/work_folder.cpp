#include "jobs/work_folder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <fmt/format.h>

namespace velmora::jobs {

std::optional<WorkFolder> WorkFolder::create() {
  std::error_code error;
  // Absolute, since the agent runs inside it and is told paths within it.
  const auto temp = std::filesystem::absolute(std::filesystem::temp_directory_path(error), error);
  if (error) return std::nullopt;
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto nanoseconds = std::max<std::int64_t>(
      0, std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count());
  auto path = temp / fmt::format("velmora-job-{}-{}", ::getpid(), nanoseconds);
  // mkdir fails on an existing name, so a folder is never shared or reused.
  if (::mkdir(path.c_str(), 0700) != 0) return std::nullopt;
  return WorkFolder(std::move(path));
}

WorkFolder::WorkFolder(WorkFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

WorkFolder::~WorkFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace velmora::jobs
