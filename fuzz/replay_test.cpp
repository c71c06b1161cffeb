// Feeds the saved inputs of one fuzz target through it: the crashes it once found (kept as
// regression inputs) and its seeds. Any failed check aborts the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Each replay binary names its target's folders (a small generated file), so this file is
// compiled once for all targets.
extern const char* const velmora_fuzz_regressions;
extern const char* const velmora_fuzz_seeds;

namespace {

std::vector<std::filesystem::path> inputs_in(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Every input of the folder through the target; the failure names the inputs it refused.
::testing::AssertionResult replay_folder(const std::filesystem::path& folder) {
  std::string refused;
  for (const auto& file : inputs_in(folder)) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) != 0)
      refused += " " + file.string();
  }
  if (refused.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the target refused:" << refused;
}

TEST(FuzzReplay, RegressionInputs) { EXPECT_TRUE(replay_folder(velmora_fuzz_regressions)); }

TEST(FuzzReplay, Seeds) { EXPECT_TRUE(replay_folder(velmora_fuzz_seeds)); }

}  // namespace
