#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/json/decoded.hpp"

// The strict reading rules every wire record shares: exact keys, unknown keys ignored,
// a missing key and null alike, no coercion between JSON types, a list failing with
// any of its elements.
namespace velmora::kit::json {

// Strict scalars: a JSON integer literal that fits int64 (never 7.0, "7" or 2^63),
// a boolean only from true or false, a text only from a string.
std::optional<QString> asText(const nlohmann::json& value);
std::optional<std::int64_t> asInteger(const nlohmann::json& value);
std::optional<bool> asBoolean(const nlohmann::json& value);

// The failure of a list's element, of a map's value, and of an object's member.
DecodeFailure atIndex(std::size_t index, const DecodeFailure& inner);
DecodeFailure inMap(const DecodeFailure& inner);
DecodeFailure atKey(const char* key, const DecodeFailure& inner);

// How a type is named in the decoding message and read from one JSON value.
template <class T>
struct Wire {
  static std::string name() { return T::wireName; }
  static Decoded<T> decode(const nlohmann::json& value) { return T::fromJson(value); }
};

template <>
struct Wire<QString> {
  static std::string name() { return "String"; }
  static Decoded<QString> decode(const nlohmann::json& value);
};

template <class T>
struct Wire<std::vector<T>> {
  static std::string name() { return "Array<" + Wire<T>::name() + ">"; }
  static Decoded<std::vector<T>> decode(const nlohmann::json& value) {
    if (!value.is_array()) return std::unexpected(DecodeFailure{});
    std::vector<T> list;
    list.reserve(value.size());
    for (const auto& element : value) {
      auto decoded = Wire<T>::decode(element);
      if (!decoded) return std::unexpected(atIndex(list.size(), decoded.error()));
      list.push_back(std::move(*decoded));
    }
    return list;
  }
};

template <>
struct Wire<std::int64_t> {
  static std::string name() { return "Int"; }
  static Decoded<std::int64_t> decode(const nlohmann::json& value);
};

template <>
struct Wire<bool> {
  static std::string name() { return "Bool"; }
  static Decoded<bool> decode(const nlohmann::json& value);
};

template <>
struct Wire<double> {
  static std::string name() { return "Double"; }
  static Decoded<double> decode(const nlohmann::json& value);
};

// Reads the members of one object; any failed read marks the whole object failed.
class ObjectReader {
 public:
  explicit ObjectReader(const nlohmann::json& value);

  bool ok() const { return !failed_; }
  template <class T>
  Decoded<T> finish(T value) const {
    if (failed_) return std::unexpected(failure_);
    return value;
  }

  // The member when present and not null.
  const nlohmann::json* member(const char* key) const;

  // Required: missing or null fails.
  template <class T>
  T required(const char* key) {
    const nlohmann::json* value = member(key);
    if (value == nullptr) return fail<T>(key, {});
    return read<T>(key, *value);
  }
  // Optional: missing or null gives none.
  template <class T>
  std::optional<T> optional(const char* key) {
    const nlohmann::json* value = member(key);
    if (value == nullptr) return std::nullopt;
    return read<T>(key, *value);
  }
  // Defaulted: missing or null gives the fallback.
  template <class T>
  T valueOr(const char* key, T fallback) {
    const nlohmann::json* value = member(key);
    if (value == nullptr) return fallback;
    return read<T>(key, *value);
  }

 private:
  // The first failure is the one reported.
  template <class T>
  T fail(const char* key, const DecodeFailure& inner) {
    noteFailure(key, inner);
    return T{};
  }
  void noteFailure(const char* key, const DecodeFailure& inner);
  template <class T>
  T read(const char* key, const nlohmann::json& value) {
    auto decoded = Wire<T>::decode(value);
    if (!decoded) return fail<T>(key, decoded.error());
    return std::move(*decoded);
  }

  const nlohmann::json* object_ = nullptr;
  bool failed_ = false;
  DecodeFailure failure_;
};

}  // namespace velmora::kit::json
