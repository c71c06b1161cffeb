#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "support/temp_dir.hpp"

namespace velmora::testing {

// A temporary folder by its canonical path, with helpers to fill and read it.
class TempTree {
 public:
  TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  TempDir dir_;
  std::filesystem::path path_;
};

// Writes `bytes` to `path`, creating missing folders.
void write_text(const std::filesystem::path& path, std::string_view bytes);
// The whole file, or nothing when it cannot be read.
std::optional<std::string> read_text(const std::filesystem::path& path);

// Sets (or with nothing, unsets) one environment variable and restores it on scope exit.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace velmora::testing
