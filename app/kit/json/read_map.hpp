#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

#include "kit/json/parse.hpp"
#include "kit/json/read.hpp"

// Object-shaped members read by the same strict rules: every value must decode.
namespace velmora::kit::json {

// A value that may be null: null reads as none, anything else must decode as T.
template <class T>
struct Wire<std::optional<T>> {
  static std::string name() { return "Optional<" + Wire<T>::name() + ">"; }
  static Decoded<std::optional<T>> decode(const nlohmann::json& value) {
    if (value.is_null()) return std::optional<T>();
    auto decoded = Wire<T>::decode(value);
    if (!decoded) return std::unexpected(std::move(decoded.error()));
    return std::optional<T>(std::move(*decoded));
  }
};

template <class T>
struct Wire<std::map<QString, T>> {
  static std::string name() { return "Dictionary<String, " + Wire<T>::name() + ">"; }
  static Decoded<std::map<QString, T>> decode(const nlohmann::json& value) {
    if (!value.is_object()) return std::unexpected(DecodeFailure{});
    std::map<QString, T> map;
    for (const auto& [key, element] : value.items()) {
      auto decoded = Wire<T>::decode(element);
      if (!decoded) return std::unexpected(inMap(decoded.error()));
      map.insert_or_assign(QString::fromStdString(key), std::move(*decoded));
    }
    return map;
  }
};

// Parses bytes as one JSON document and decodes it as T; nothing is partly decoded.
template <class T>
Decoded<T> decodeDocument(const QByteArray& bytes) {
  const auto parsed = parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!parsed) return std::unexpected(DecodeFailure{});
  return Wire<T>::decode(*parsed);
}

}  // namespace velmora::kit::json
