// Stands in for the desktop's opener (xdg-open) in the tests: writes how it was started to a
// file named by its process id in the folder VELMORA_TEST_OPENER_RECORDS names, as three
// lines: "args" and its arguments, "fds" and the descriptors it holds open, "group" and its id
// and its process group's. Written beside and renamed, so a reader never sees half of it.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

int main(int argc, char** argv) {
  const char* folder = std::getenv("VELMORA_TEST_OPENER_RECORDS");
  if (!folder) return 2;
  std::set<int> open;
  DIR* listing = ::opendir("/proc/self/fd");
  if (!listing) return 3;
  while (const dirent* entry = ::readdir(listing)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = std::atoi(entry->d_name);
    if (fd != ::dirfd(listing)) open.insert(fd);
  }
  ::closedir(listing);

  const std::string record = std::string(folder) + '/' + std::to_string(::getpid());
  const std::string partial = std::string(folder) + "/." + std::to_string(::getpid());  // hidden until done
  {
    std::ofstream out(partial);
    out << "args";
    for (int i = 1; i < argc; ++i) out << ' ' << argv[i];
    out << "\nfds";
    for (const int fd : open) out << ' ' << fd;
    out << "\ngroup " << ::getpid() << ' ' << ::getpgrp() << '\n';
  }
  return std::rename(partial.c_str(), record.c_str()) == 0 ? 0 : 4;
}
