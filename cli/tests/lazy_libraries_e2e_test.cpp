// The network, keyring and zip libraries are loaded only by the commands that use them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace velmora::testing {
namespace {

// The libraries the dynamic loader opened while the command ran, as its trace lists them.
std::string loaded_by(const std::vector<std::string>& args, const std::string& home) {
  RunOptions options;
  options.env = {{"HOME", home}, {"VELMORA_NO_KEYCHAIN", "1"}, {"VELMORA_TOKEN", "t"}, {"LD_DEBUG", "files"}};
  return run_velmora(args, options).err;
}

TEST(LazyLibraries, LocalCommandsLoadNoNetworkKeyringOrZipLibrary) {
  const TempDir home;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--version"},
                                               {"--api-url", "http://127.0.0.1:1", "logs", "sync", "--dry-run"}}) {
    const std::string trace = loaded_by(args, home.path);
    ASSERT_NE(trace.find("libc.so.6"), std::string::npos) << "no loader trace for " << args.back();
    for (const char* library : {"libcurl", "libsecret", "libzip"}) {
      EXPECT_EQ(trace.find(library), std::string::npos) << args.back() << " loaded " << library;
    }
  }
}

TEST(LazyLibraries, ARequestLoadsTheNetworkLibrary) {
  const TempDir home;
  const std::string trace = loaded_by({"--api-url", "http://127.0.0.1:1", "search", "anything"}, home.path);
  EXPECT_NE(trace.find("libcurl.so.4"), std::string::npos);
  EXPECT_EQ(trace.find("libsecret"), std::string::npos);
}

}  // namespace
}  // namespace velmora::testing
