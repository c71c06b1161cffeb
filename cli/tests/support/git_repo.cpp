#include "support/git_repo.hpp"

#include <cstdlib>
#include <stdexcept>

#include <sys/wait.h>

namespace velmora::testing {

int shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

void make_repo(const std::filesystem::path& folder, const std::map<std::string, std::string>& remotes) {
  std::filesystem::create_directories(folder);
  std::string command = "git init -q " + quoted(folder.string());
  for (const auto& [name, url] : remotes) {
    command += " && git -C " + quoted(folder.string()) + " remote add " + quoted(name) + " " + quoted(url);
  }
  if (shell(command) != 0) throw std::runtime_error("could not set up " + folder.string());
}

}  // namespace velmora::testing
