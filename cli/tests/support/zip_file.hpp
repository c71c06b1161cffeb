#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// ZIP archives that tests build for the chat import.
namespace velmora::testing {

struct ZipEntry {
  std::string name;
  std::string bytes;
  bool encrypted = false;  // AES-256 with a password the program never knows
};

// Writes the archive with DEFLATE entries; false when the library cannot.
bool write_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries);

// An archive with one entry of `size` bytes of `fill`, made while compressing, so a
// large entry needs no memory in the test.
bool write_zip_of_filler(const std::filesystem::path& path, const std::string& name, std::uint64_t size, char fill);

}  // namespace velmora::testing
