#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/temp_tree.hpp"

namespace velmora::testing {

// A home folder, a temporary folder and the fake agents' log for one `jobs` test.
struct JobsHome {
  TempTree tree;
  std::filesystem::path home = tree / "home";
  std::filesystem::path tmp = tree / "tmp";
  std::filesystem::path log = tree / "log";

  JobsHome() {
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(tmp);
    std::filesystem::create_directories(log);
  }

  static std::string fake(const std::string& agent) { return std::string(VELMORA_TEST_FIXTURES) + "/agents/" + agent; }

  // The environment of a run: a token of each kind (that no agent may see) and the fakes' log.
  std::map<std::string, std::string> env() const {
    return {{"HOME", home.string()},
            {"TMPDIR", tmp.string()},
            {"PATH", "/usr/bin:/bin"},
            {"VELMORA_TOKEN", "secret-default-token"},
            {"VELMORA_TOKEN_TEAM", "secret-team-token"},
            {"VELMORA_NO_KEYCHAIN", "1"},
            {"FAKE_AGENT_LOG", log.string()}};
  }

  // What the fake agent recorded: its arguments (without the program), one entry each.
  std::vector<std::string> argv() const {
    std::vector<std::string> out;
    const std::string all = read_text(log / "argv").value_or("");
    std::size_t start = 0;
    for (std::size_t end; (end = all.find('\0', start)) != std::string::npos; start = end + 1) {
      out.push_back(all.substr(start, end - start));
    }
    return out;
  }
  std::string recorded(const std::string& name) const { return read_text(log / name).value_or(""); }

  // Whatever is left in the temporary folder (work folders are removed on every path).
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tmp)) names.push_back(entry.path().filename());
    return names;
  }
};

}  // namespace velmora::testing
