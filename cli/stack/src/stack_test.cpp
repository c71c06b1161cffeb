/*
 * Tests reading, text layout and JSON output of the registry document, on small documents
 * assembled from strings and on the built-in one. `document_with` supplies the frame and `row` the
 * entries, so a test varies only what it is about. The last test ties the built-in document to the
 * build: it compares the libraries named in a compile-time macro with the document's live library
 * rows, and fails on a difference in either direction.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "velmora_stack/stack.hpp"

namespace velmora_stack {
namespace {

// `uses` is pasted between the array brackets as it is: rows joined by commas, or nothing for an
// empty array.
std::string document_with(const std::string& uses) {
  return R"({"venture":{"id":"v1","name":"Velmora","site":"https://s","page":"https://p"},)"
         R"("statuses":{"live":"in use","planned":"not yet"},"uses":[)" +
         uses + R"(],"source":"https://r/src","subprocessors":"https://r/sub"})";
}

// Arguments are not escaped, so a quote or backslash in one would change the JSON.
std::string row(const std::string& phrase, const std::string& name, const std::string& status) {
  return R"({"role":"r","phrase":")" + phrase + R"(","name":")" + name + R"(","id":"i","kind":"k","url":"https://u",)"
         R"("status":")" + status + R"(","note":"n"})";
}

TEST(StackDocument, TheBuiltInDocumentParses) {
  const auto& parsed = stack();
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->venture.name, "Velmora");
  EXPECT_FALSE(parsed->uses.empty());
  EXPECT_EQ(&stack(), &parsed);  // parsed once, shared
}

TEST(StackDocument, TextWithoutRowsKeepsTheFixedLayout) {
  auto parsed = parse(document_with(""));
  ASSERT_TRUE(parsed) << parsed.error();
  // Of the two empty lines, one ends the heading and the other opens the status legend; rows would
  // stand between them.
  EXPECT_EQ(parsed->text(),
            "Velmora — Built with\n"
            "The Harrowdeck stack registry entry v1. Nothing here is a promise of a date.\n"
            "\n"
            "\n"
            "live               in use\n"
            "planned            not yet\n"
            "\n"
            "Subprocessors: https://r/sub\n"
            "              listed on the venture page; no privacy page yet\n"
            "Registry:     https://r/src\n");
}

TEST(StackDocument, RowsArePaddedByCharactersAndLongOnesPushRight) {
  // The first phrase is 17 characters but 19 bytes, so padding by bytes would misplace its name.
  // The second is longer than 18 and its 16-character name fills the column, so both get two
  // blanks plus the one from the format.
  auto parsed = parse(document_with(row("seventeen chars —", "libcurl", "live") + "," +
                                    row("a phrase longer than eighteen", "sixteen-chars-ab", "planned")));
  ASSERT_TRUE(parsed) << parsed.error();
  const std::string text = parsed->text();
  EXPECT_NE(text.find("\nseventeen chars —  libcurl          live      https://u\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\na phrase longer than eighteen   sixteen-chars-ab   planned   https://u\n"), std::string::npos)
      << text;
}

TEST(StackDocument, PadCountsCharacters) {
  EXPECT_EQ(pad("abc", 5), "abc  ");
  EXPECT_EQ(pad("\u2014", 3), "\u2014  ");
  EXPECT_EQ(pad("abcde", 5), "abcde  ");
  EXPECT_EQ(pad("abcdefg", 5), "abcdefg  ");
}

TEST(StackDocument, ExtraMembersAreIgnoredMissingOrUnknownOnesRefused) {
  // Puts one unknown member at each level: document, venture, statuses and entry, where `insert(1,
  // …)` places it just after the opening brace.
  auto extra = parse(R"({"x":1,"venture":{"id":"v","name":"n","site":"s","page":"p","y":2},)"
                     R"("statuses":{"live":"l","planned":"p","z":3},"uses":[)" +
                     row("p", "n", "live").insert(1, R"("w":4,)") + R"(],"source":"s","subprocessors":"s"})");
  ASSERT_TRUE(extra) << extra.error();
  EXPECT_EQ(serialise(*extra)->dump(),
            R"({"source":"s","statuses":{"live":"l","planned":"p"},"subprocessors":"s","uses":[{"id":"i","kind":"k",)"
            R"("name":"n","note":"n","phrase":"p","role":"r","status":"live","url":"https://u"}],)"
            R"("venture":{"id":"v","name":"n","page":"p","site":"s"}})");

  // In turn: an unknown status, an entry without `note`, a document without `subprocessors`, a
  // status in the wrong case, and text that is not JSON.
  const std::string broken[] = {
      document_with(row("p", "n", "retired")),
      document_with(R"({"role":"r","phrase":"p","name":"n","id":"i","kind":"k","url":"u","status":"live"})"),
      R"({"venture":{"id":"v","name":"n","site":"s","page":"p"},"statuses":{"live":"l","planned":"p"},"uses":[],)"
      R"("source":"s"})",
      document_with(row("p", "n", "LIVE")),
      "not json",
  };
  for (const auto& text : broken) EXPECT_FALSE(parse(text)) << text;
}

TEST(StackDocument, JsonIsTheSameOnEveryCall) {
  EXPECT_EQ(serialise(*stack())->dump(), serialise(*stack())->dump());
}

// What each outside library the build links or opens is called in the document. A library used
// without a row here fails, so the document cannot fall behind the build.
const std::map<std::string, std::string> kRowOfImport = {
    {"OpenSSL::Crypto", "OpenSSL"},         {"PkgConfig::CURL", "libcurl"},
    {"PkgConfig::LIBSECRET", "libsecret"},  {"PkgConfig::LIBZIP", "libzip"},
    {"PkgConfig::PCRE2", "PCRE2"},          {"PkgConfig::SIMDJSON", "simdjson"},
    {"fmt::fmt", "{fmt}"},                  {"nlohmann_json::nlohmann_json", "nlohmann-json"},
    {"Threads::Threads", ""},  // the C library's own threads: no row
};

TEST(StackDocument, LiveLibraryRowsAreExactlyTheLinkedLibraries) {
  std::set<std::string> linked;
  const std::string imports = VELMORA_LINKED_IMPORTS;
  // For the last name `end` falls back to the length, and `start` then passes it and ends the
  // loop: "A,B" gives 0 to 1, 2 to 3, then start 4. An empty list yields one empty name, which the
  // lookup refuses.
  for (std::size_t start = 0; start <= imports.size();) {
    const std::size_t end = std::min(imports.find(',', start), imports.size());
    const std::string name = imports.substr(start, end - start);
    start = end + 1;
    const auto known = kRowOfImport.find(name);
    ASSERT_NE(known, kRowOfImport.end()) << "the build links " << name << ", which the registry document lacks";
    if (!known->second.empty()) linked.insert(known->second);
  }
  std::set<std::string> live_libraries;
  for (const UseEntry& use : stack()->uses) {
    // The viewer's scripts and fonts are served, not linked.
    const bool served = use.role == "viewer" || use.role == "font";
    if (use.kind == "oss" && !served && use.status == Status::Live) live_libraries.insert(use.name);
  }
  // A linked library marked planned fails here as well, since only live rows are collected.
  EXPECT_EQ(live_libraries, linked);
}

}  // namespace
}  // namespace velmora_stack
