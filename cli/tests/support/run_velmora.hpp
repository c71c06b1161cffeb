#pragma once

#include <map>
#include <string>
#include <vector>

// Runs the built `velmora` binary as a child process for end-to-end tests.
namespace velmora::testing {

struct Launch {
  std::vector<std::string> args;
  // The child's whole environment besides PATH and HOME (an empty temporary folder
  // unless given here): nothing else of the test's environment leaks in.
  std::map<std::string, std::string> env;
  std::string input;            // written to standard input, which is then closed
  bool terminal_input = false;  // standard input is a pseudo-terminal instead
  std::string cwd;              // the child's working folder (the HOME folder when empty)
};

struct Ran {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

Ran run_velmora(const Launch& run);

// A fresh folder under the system's temporary folder, removed on destruction.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

}  // namespace velmora::testing
