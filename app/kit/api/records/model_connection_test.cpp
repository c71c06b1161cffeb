/*
 * Pins how model connections decode, how a connect request is normalised, validated and encoded,
 * and how the provider catalogue decodes and lists its providers. Decoding tests feed literal JSON
 * through the test helpers; tables pair each text with whether it should decode. Encoding tests
 * compare the dumped text whole, so member order and omissions are part of what they check.
 */
#include "kit/api/records/model_connection.hpp"

#include <gtest/gtest.h>

#include "kit/api/records/provider_catalog.hpp"
#include "kit/api/testing/decode_json.hpp"
#include "kit/api/testing/printers.hpp"

namespace velmora::kit::api {
namespace {

using testing::decodesAsTabled;
using testing::decodeJson;

// The accepted rows show that null counts as absent for provider and missing, and that an object
// as context size does no harm. The rejected rows show role missing or null, and members of the
// wrong type: 0 is not taken as false.
TEST(ModelConnectionRecord, DecodesByItsTable) {
  EXPECT_TRUE(decodesAsTabled<ModelConnection>({
           {R"({"role":"main"})", true},
           {R"({"role":"main","provider":null,"missing":null})", true},
           {R"({"role":"main","context_size":{}})", true},
           {R"({})", false},
           {R"({"role":null})", false},
           {R"({"role":"main","provider":5})", false},
           {R"({"role":"main","fallback_to_managed":0})", false},
  }));
  // Comparing with a record that sets only role proves that every other member takes its default.
  EXPECT_EQ(*decodeJson<ModelConnection>(R"({"role":"main"})"), (ModelConnection{.role = "main"}));
  // The second element has no role, and one bad element fails the whole list.
  EXPECT_FALSE(decodeJson<std::vector<ModelConnection>>(R"([{"role":"main"},{"provider":"x"}])").has_value());
}

// Each row must decode, whatever its context size; only the resulting text differs.
TEST(ModelConnectionRecord, ContextSizeIsTolerant) {
  struct Case {
    const char* value;
    std::optional<QString> expected;
  };
  // Numbers are kept only as integers. 7.0 is parsed as floating point despite its whole value,
  // and 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds, so both give
  // none.
  for (const Case& c : std::vector<Case>{{R"("128k")", "128k"},
                                         {"200000", "200000"},
                                         {"-3", "-3"},
                                         {"7.0", std::nullopt},
                                         {"7.5", std::nullopt},
                                         {"9223372036854775808", std::nullopt},
                                         {"{}", std::nullopt},
                                         {"true", std::nullopt},
                                         {"null", std::nullopt}}) {
    // The value is spliced in as raw JSON, which is why the text row carries its own quotes.
    const std::string json = std::string(R"({"role":"main","context_size":)") + c.value + "}";
    const auto decoded = decodeJson<ModelConnection>(json.c_str());
    // Stops the test on failure, since the next line dereferences the result.
    ASSERT_TRUE(decoded.has_value()) << c.value;
    EXPECT_EQ(decoded->contextSize, c.expected) << c.value;
  }
}

TEST(ModelRoles, RawValuesTitlesAndParsing) {
  EXPECT_EQ(ModelRoles::allCases, (std::array{ModelRole::Main, ModelRole::Triage, ModelRole::Research}));
  EXPECT_EQ(ModelRoles::rawValue(ModelRole::Triage), "triage");
  EXPECT_EQ(ModelRoles::title(ModelRole::Research), "Research");
  EXPECT_EQ(ModelRoles::fromRawValue("main"), ModelRole::Main);
  EXPECT_EQ(ModelRoles::fromRawValue("Main"), std::nullopt);
}

// Wire and auth survive only for "custom", the key keeps its spaces, and the base URL decides
// whether variables are kept.
TEST(ModelConnectRequest, NormalisesItsInput) {
  const ModelConnectRequest plain("openai", " key ", "gpt", std::nullopt, std::nullopt, "responses", "header");
  EXPECT_EQ(plain.wire, std::nullopt);
  EXPECT_EQ(plain.auth, std::nullopt);
  EXPECT_EQ(plain.apiKey, " key ");
  const ModelConnectRequest custom("custom", "k", "m", std::nullopt, std::nullopt, "responses", "header");
  EXPECT_EQ(custom.wire, "responses");
  EXPECT_EQ(custom.auth, "header");

  EXPECT_EQ(ModelConnectRequest("p", "k", "m", QStringLiteral(" \thttps://x.test// \u00A0")).baseUrl, "https://x.test");
  EXPECT_EQ(ModelConnectRequest("p", "k", "m", QStringLiteral("  \t ")).baseUrl, std::nullopt);
  EXPECT_EQ(ModelConnectRequest("p", "k", "m", QStringLiteral("///")).baseUrl, "");
  // A newline is neither a space nor a tab, so it stays.
  EXPECT_EQ(ModelConnectRequest("p", "k", "m", QStringLiteral("x\n")).baseUrl, "x\n");
  const std::map<QString, QString> variables{{"region", "eu"}};
  // The same variables are dropped beside a base URL and kept without one; an empty map becomes
  // absent.
  EXPECT_EQ(ModelConnectRequest("p", "k", "m", QStringLiteral("https://x"), variables).variables, std::nullopt);
  EXPECT_EQ(ModelConnectRequest("p", "k", "m", std::nullopt, variables).variables, variables);
  EXPECT_EQ(ModelConnectRequest("p", "k", "m", std::nullopt, std::map<QString, QString>{}).variables, std::nullopt);
}

// The lists are compared as ordered sequences, so rearranging the checks breaks this test even
// when the messages stay the same.
TEST(ModelConnectRequest, ValidationErrorsInOrder) {
  const QString key = "Paste the API key for this provider.";
  const QString model = "Enter the model name.";
  EXPECT_EQ(ModelConnectRequest("openai", " \t", "").validationErrors(), (std::vector<QString>{key, model}));
  // With everything missing, a custom provider reports the two common faults first and then its
  // own three.
  EXPECT_EQ(ModelConnectRequest("custom", "", "").validationErrors(),
            (std::vector<QString>{key, model, "Enter the endpoint's base URL.", "Choose the API this endpoint speaks.",
                                  "Choose how the key is sent."}));
  // The capital letter makes this an ordinary provider, so the endpoint checks are skipped.
  EXPECT_EQ(ModelConnectRequest("Custom", "", "").validationErrors(), (std::vector<QString>{key, model}));
  EXPECT_TRUE(ModelConnectRequest("custom", "k", "m", QStringLiteral("///"), std::nullopt, "", "")
                  .validationErrors()
                  .empty());
}

// The smallest request still carries fallback_to_managed as false; only the optional members are
// left out.
TEST(ModelConnectRequest, EncodesInDeclaredOrderLeavingAbsentOut) {
  EXPECT_EQ(ModelConnectRequest("openai", "k", "m").toJson().dump(),
            R"({"provider":"openai","model":"m","api_key":"k","fallback_to_managed":false})");
  // Covers the custom-only members and the place of base_url, which comes last and has lost its
  // trailing slash. The flag is set afterwards because the constructor does not take it.
  ModelConnectRequest full("custom", "k", "m", QStringLiteral("https://x/"), std::nullopt, "w", "a");
  full.fallbackToManaged = true;
  EXPECT_EQ(full.toJson().dump(),
            R"({"provider":"custom","model":"m","wire":"w","auth":"a","api_key":"k","fallback_to_managed":true,)"
            R"("base_url":"https://x"})");
  const ModelConnectRequest withVariables("p", "k", "m", std::nullopt, std::map<QString, QString>{{"r", "eu"}});
  EXPECT_EQ(withVariables.toJson().dump(),
            R"({"provider":"p","model":"m","variables":{"r":"eu"},"api_key":"k","fallback_to_managed":false})");
}

// Both lists must be present, though they may be empty. A provider needs id and name, a variable
// needs name, and a fault at either depth fails the whole catalogue.
TEST(ProviderCatalogRecord, DecodesStrictly) {
  EXPECT_TRUE(decodesAsTabled<ProviderCatalog>({
           {R"({"builtin":[],"providers":[]})", true},
           {R"({"builtin":[{"id":"a","name":"A","variables":[{"name":"region"}]}],"providers":[]})", true},
           {R"({"builtin":[]})", false},
           {R"({"builtin":[{"id":"a"}],"providers":[]})", false},
           {R"({"builtin":[{"id":"a","name":"A","variables":[{"label":"x"}]}],"providers":[]})", false},
  }));
}

// "A2" is dropped because the built-in provider already has id "a". The rest sort as beta,
// Charlie, delta, Delta, where a case-sensitive order by code point would put beta last. The last
// two names are equal when case is ignored, so d1 stays ahead of d2 as in the reply.
TEST(ProviderCatalogRecord, AllListsBuiltInsThenTheRestByNameIgnoringCase) {
  const auto catalog = decodeJson<ProviderCatalog>(R"({
      "builtin":[{"id":"a","name":"A"}],
      "providers":[{"id":"c","name":"Charlie"},{"id":"a","name":"A2"},{"id":"b","name":"beta"},
                   {"id":"d1","name":"delta"},{"id":"d2","name":"Delta"}]})");
  ASSERT_TRUE(catalog.has_value());
  std::vector<QString> ids;
  for (const auto& provider : catalog->all()) ids.push_back(provider.id);
  EXPECT_EQ(ids, (std::vector<QString>{"a", "b", "c", "d1", "d2"}));
}

}  // namespace
}  // namespace velmora::kit::api
