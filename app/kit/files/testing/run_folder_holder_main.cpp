// A run that holds its folder and nothing else, for tests that end it as they please:
// velmora_run_folder_holder <parent folder> <application name>. It makes its run folder in
// the parent, writes the folder's path and a line end, and waits for its input to end.
#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

#include "kit/files/run_folder.hpp"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QString::fromLocal8Bit(argv[2]));
  const velmora::kit::files::RunFolder folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.isValid()) return 1;
  std::cout << folder.path().toStdString() << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
