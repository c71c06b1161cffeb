#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace velmora::testing {

// Runs a shell command line and returns its exit status; for setting up test trees.
int shell(const std::string& command);

// `git init` in `folder` (created when missing) with the given remotes (name -> URL).
void make_repo(const std::filesystem::path& folder, const std::map<std::string, std::string>& remotes = {});

// Shell-quotes one argument.
std::string quoted(const std::string& text);

}  // namespace velmora::testing
