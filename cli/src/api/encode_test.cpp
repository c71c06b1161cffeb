/*
 * Pins the exact output of the encoders for kept bytes, escaped bytes, UTF-8 and spaces.
 */
#include "api/encode.hpp"

#include <gtest/gtest.h>

namespace velmora::api {
namespace {

TEST(EncodeSegment, KeepsUnreservedAndEscapesEveryOtherByte) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"a b/\xC3\xBC~", "a%20b%2F%C3%BC~"},
      {"Az09-._~", "Az09-._~"},
      {"100%", "100%25"},
      {"!()*", "%21%28%29%2A"},
      {"", ""},
  };
  // The input is printed on failure, as all cases share this one line.
  for (const auto& c : cases) EXPECT_EQ(encode_segment(c.in), c.out) << c.in;
}

TEST(EncodeQueryAndForm, DifferOnlyInTheSpace) {
  EXPECT_EQ(encode_query_component("a b!()*:&="), "a%20b!()*%3A%26%3D");
  EXPECT_EQ(encode_form_component("a b!()*:&="), "a+b!()*%3A%26%3D");
  // The grant type that the token poll sends: its colons are escaped, its hyphens stay.
  EXPECT_EQ(encode_form_component("urn:ietf:params:oauth:grant-type:device_code"),
            "urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code");
}

}  // namespace
}  // namespace velmora::api
