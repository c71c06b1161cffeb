/*
 * Reads single JSON values without coercion and builds the path that tells where a read failed. A
 * scalar fails with an empty path, and each enclosing list, map or object puts its own step in
 * front as the failure travels outward. ObjectReader gathers this for one object, so callers can
 * read all members first and check once at the end.
 */
#include "kit/json/read.hpp"

#include <limits>

namespace velmora::kit::json {

std::optional<QString> asText(const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  return QString::fromStdString(value.get_ref<const std::string&>());
}

std::optional<std::int64_t> asInteger(const nlohmann::json& value) {
  // Must come before the signed test, which is also true for unsigned values: 2^63 would otherwise
  // skip the range check and wrap to a negative number.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

std::optional<bool> asBoolean(const nlohmann::json& value) {
  if (!value.is_boolean()) return std::nullopt;
  return value.get<bool>();
}

namespace {

template <class T>
Decoded<T> from(std::optional<T> value) {
  if (!value) return std::unexpected(DecodeFailure{});
  return std::move(*value);
}

}  // namespace

Decoded<QString> Wire<QString>::decode(const nlohmann::json& value) { return from(asText(value)); }
Decoded<std::int64_t> Wire<std::int64_t>::decode(const nlohmann::json& value) { return from(asInteger(value)); }
Decoded<bool> Wire<bool>::decode(const nlohmann::json& value) { return from(asBoolean(value)); }

Decoded<double> Wire<double>::decode(const nlohmann::json& value) {
  // Any number kind will do here, so 7 reads as 7.0, while asInteger refuses 7.0.
  if (!value.is_number()) return std::unexpected(DecodeFailure{});
  return value.get<double>();
}

// Index 3 around ".id" gives "[3].id", and atKey with "sessions" then makes it ".sessions[3].id".
DecodeFailure atIndex(std::size_t index, const DecodeFailure& inner) {
  return {'[' + std::to_string(index) + ']' + inner.path};
}

DecodeFailure inMap(const DecodeFailure& inner) { return {"{}" + inner.path}; }

DecodeFailure atKey(const char* key, const DecodeFailure& inner) {
  std::string path = ".";
  path += key;
  path += inner.path;
  return {std::move(path)};
}

void ObjectReader::noteFailure(const char* key, const DecodeFailure& inner) {
  if (!failed_) failure_ = atKey(key, inner);
  failed_ = true;
}

ObjectReader::ObjectReader(const nlohmann::json& value) {
  if (value.is_object()) {
    // Only the address is kept, so the JSON value must outlive the reader.
    object_ = &value;
  } else {
    // The path stays empty to blame the value itself; with failed_ already set, later required
    // reads can't replace it.
    failed_ = true;
  }
}

const nlohmann::json* ObjectReader::member(const char* key) const {
  if (object_ == nullptr) return nullptr;
  const auto it = object_->find(key);
  if (it == object_->end() || it->is_null()) return nullptr;
  return &*it;
}

}  // namespace velmora::kit::json
