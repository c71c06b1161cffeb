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

// Checks every row of a decoding table.
template <class T>
void expectDecodes(const std::vector<DecodeCase>& cases) {
  for (const DecodeCase& c : cases) EXPECT_EQ(decodeJson<T>(c.json).has_value(), c.decodes) << c.json;
}

}  // namespace velmora::kit::testing
