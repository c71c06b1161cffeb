#pragma once

#include <QString>

#include "kit/json/read.hpp"

namespace velmora::kit {

// A workspace the app holds a sign-in for, on one server.
struct SavedWorkspace {
  static constexpr const char* wireName = "SavedWorkspace";
  QString id;
  QString name;
  static json::Decoded<SavedWorkspace> fromJson(const nlohmann::json& value);
  bool operator==(const SavedWorkspace&) const = default;
};

}  // namespace velmora::kit
