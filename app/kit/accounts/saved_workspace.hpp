#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include "kit/json/decoded.hpp"

namespace velmora::kit::accounts {

// A workspace the app holds a sign-in for, on one server.
struct SavedWorkspace {
  static constexpr const char* wireName = "SavedWorkspace";
  QString id;
  QString name;
  static json::Decoded<SavedWorkspace> fromJson(const nlohmann::json& value);
  bool operator==(const SavedWorkspace&) const = default;
};

// A stored list read entry by entry: one bad entry no longer loses the others.
struct SavedWorkspaceList {
  std::vector<SavedWorkspace> valid;
  bool intact = true;  // false when anything stored could not be read

  // Absent or empty data is an intact empty list.
  static SavedWorkspaceList decode(const QByteArray& data);
};

}  // namespace velmora::kit::accounts
