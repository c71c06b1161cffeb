#pragma once

#include <QString>

// A signed-in workspace's token as a velmora child is handed it, one environment variable
// each, and the longest token a sign-in may hold: the system refuses to start a program
// with a far longer variable.
namespace velmora::kit::accounts {

struct WorkspaceToken {
  QString id;
  QString token;
  bool operator==(const WorkspaceToken&) const = default;
};

inline constexpr qsizetype longestToken = qsizetype{16} << 10;

}  // namespace velmora::kit::accounts
