#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

#include "kit/json/read.hpp"

namespace velmora::kit::testing {

// Decodes one JSON text as T by the wire rules.
template <class T>
json::Decoded<T> decodeJson(const char* text) {
  const auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return std::unexpected(json::DecodeFailure{});
  return json::Wire<T>::decode(parsed);
}

// One row of a decoding table: the JSON and whether it decodes.
struct DecodeCase {
  const char* json;
  bool decodes;
};

// Whether every row of a decoding table decodes as it says; the rows that do not are named.
template <class T>
::testing::AssertionResult decodesAsTabled(const std::vector<DecodeCase>& cases) {
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  for (const DecodeCase& c : cases) {
    if (decodeJson<T>(c.json).has_value() == c.decodes) continue;
    if (result) result = ::testing::AssertionFailure();
    result << "\n  " << (c.decodes ? "should decode: " : "should not decode: ") << c.json;
  }
  return result;
}

}  // namespace velmora::kit::testing
