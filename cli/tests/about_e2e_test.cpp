// `velmora about` of the built binary.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <velmora_stack/stack.hpp>

#include "support/run_binary.hpp"

namespace velmora::testing {
namespace {

// Compares the whole output, so a change to a row, a column width or the wording needs this text
// updated as well.
TEST(AboutE2E, GoldenText) {
  const RunResult run = run_velmora({"about"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The test reads the registry itself for the subprocessors and source lines. Those two follow
  // the registry's data, while the rows above them are fixed text that must be edited when an
  // entry changes.
  const auto& stack = velmora_stack::stack();
  ASSERT_TRUE(stack) << stack.error();
  // Names are padded to 17 columns. The one font name of 19 characters overruns that, and its row
  // shifts right instead of the name being cut.
  EXPECT_EQ(run.out,
            "Velmora — Built with\n"
            "The Harrowdeck stack registry entry velmora. Nothing here is a promise of a date.\n"
            "\n"
            "the hosted brain   Velmora service  live      https://app.velmora.dev\n"
            "HTTPS client       libcurl          live      https://curl.se/libcurl/\n"
            "TLS and hashing    OpenSSL          live      https://www.openssl.org\n"
            "JSON values        nlohmann-json    live      https://github.com/nlohmann/json\n"
            "transcript lines   simdjson         live      https://simdjson.org\n"
            "text formatting    {fmt}            live      https://fmt.dev\n"
            "secret redaction   PCRE2            live      https://www.pcre.org\n"
            "ZIP archives       libzip           live      https://libzip.org\n"
            "sign-in keyring    libsecret        live      https://gitlab.gnome.org/GNOME/libsecret\n"
            "PDF viewing        pdf.js           live      https://www.npmjs.com/package/pdfjs-dist\n"
            "Word documents     mammoth          live      https://www.npmjs.com/package/mammoth\n"
            "text recognition   tesseract.js     live      https://www.npmjs.com/package/tesseract.js\n"
            "diagrams           mermaid          live      https://www.npmjs.com/package/mermaid\n"
            "title font         Bricolage Grotesque   live      https://fontsource.org/fonts/bricolage-grotesque\n"
            "text font          Hanken Grotesk   live      https://fontsource.org/fonts/hanken-grotesk\n"
            "code font          JetBrains Mono   live      https://fontsource.org/fonts/jetbrains-mono\n"
            "usage telemetry    telemetry host   planned   https://telemetry.velmora.dev\n"
            "\n"
            "live               in use in this build\n"
            "planned            decided, not yet in use in this build\n"
            "\n"
            "Subprocessors: " +
                stack->subprocessors +
                "\n"
                "              listed on the venture page; no privacy page yet\n"
                "Registry:     " +
                stack->source + "\n");
  // A successful run must leave standard error empty, so a stray warning fails the test too.
  EXPECT_EQ(run.err, "");
}

TEST(AboutE2E, JsonIsSortedCompactAndTheSameOnEveryRun) {
  const RunResult first = run_velmora({"--json", "about"});
  const RunResult second = run_velmora({"--json", "about"});
  ASSERT_EQ(first.status, 0) << first.err;
  // Two separate processes must print the same bytes, which catches output that depends on the
  // time or on hash order.
  EXPECT_EQ(first.out, second.out);
  const auto value = nlohmann::json::parse(first.out);
  // Parsing and dumping again sorts the object keys and drops spacing, so equality shows that the
  // output was already sorted and compact and ended in a single newline.
  EXPECT_EQ(first.out, value.dump() + "\n");
  // With sorted keys, source has to be the first member, so a new top-level name that sorts before
  // it breaks this line.
  EXPECT_TRUE(first.out.starts_with(R"({"source":")")) << first.out;
  // Arrays keep their order, so index 1 is the HTTPS client, the second row of the text form as
  // well.
  EXPECT_EQ(value["uses"][1].dump(),
            R"({"id":"libcurl","kind":"oss","name":"libcurl","note":"linked; OpenSSL backend, system CA roots",)"
            R"("phrase":"HTTPS client","role":"http","status":"live","url":"https://curl.se/libcurl/"})");
  EXPECT_EQ(value["venture"]["name"], "Velmora");
}

}  // namespace
}  // namespace velmora::testing
