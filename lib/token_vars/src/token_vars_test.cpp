#include "velmora_token_vars/token_vars.hpp"

#include <gtest/gtest.h>

namespace velmora_token_vars {
namespace {

TEST(TokenVarsWorkspaceVariable, OneUnderscorePerCharacterOrInvalidSequence) {
  const struct {
    const char* id;
    const char* name;
  } cases[] = {
      {"Team.A-1", "VELMORA_TOKEN_TEAM_A_1"},
      {"", "VELMORA_TOKEN_"},
      {"caf\xC3\xA9", "VELMORA_TOKEN_CAF_"},
      {"a\xF0\x9F\x98\x80" "b", "VELMORA_TOKEN_A_B"},
      {"a\xFF\xFE" "b", "VELMORA_TOKEN_A__B"},       // two invalid bytes, two characters
      {"a\xE2\x82" "b", "VELMORA_TOKEN_A_B"},        // a cut-off sequence is one character
      {"\xED\xA0\x80", "VELMORA_TOKEN____"},         // a surrogate is three invalid bytes
      {"\xF4\x90\x80\x80", "VELMORA_TOKEN_____"},    // beyond U+10FFFF: each byte invalid
  };
  for (const auto& c : cases) EXPECT_EQ(workspace_variable(c.id), c.name) << c.name;
}

TEST(TokenVarsNames, TokenVariablesAndServerKeys) {
  EXPECT_TRUE(is_token_variable("VELMORA_TOKEN"));
  EXPECT_TRUE(is_token_variable("VELMORA_TOKEN_"));
  EXPECT_FALSE(is_token_variable("VELMORA_TOKENS"));
  EXPECT_FALSE(is_token_variable("velmora_token"));
  EXPECT_EQ(server_key("https://a.test//"), "https://a.test");
  EXPECT_EQ(server_key("https://a.test/v"), "https://a.test/v");
  EXPECT_EQ(server_key("///"), "");
}

}  // namespace
}  // namespace velmora_token_vars
