/*
 * Checks the compiled-in web files against the files on disk, found at test time through paths
 * given as macros. The names in the table are checked for order and shape, then its bytes against
 * the page's own folder and the vendored packages, for which `vendored` turns the list into
 * expected names. The policy test computes the digest of the page's inline script anew with
 * OpenSSL, so the page and its policy must change together. The content type test stands apart and
 * reads no file.
 */
#include "view/web_files.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "fs/read_file.hpp"
#include "view/files.hpp"

namespace velmora::view {
namespace {

namespace stdfs = std::filesystem;

// Name in the table → file in node_modules, as the vendor list says.
std::map<std::string, stdfs::path> vendored() {
  // Each line holds four tab-separated fields: package, version, source and name. The version is
  // read only to step past it. A source ending in "/" is a folder, and the name is then a prefix:
  // name "x/" and a file "b.bin" in the folder give "x/b.bin".
  std::map<std::string, stdfs::path> out;
  std::ifstream list(VELMORA_VENDOR_LIST);
  std::string line;
  while (std::getline(list, line)) {
    if (line.empty() || line.starts_with("#")) continue;
    std::istringstream fields(line);
    std::string package, version, source, name;
    std::getline(fields, package, '\t');
    std::getline(fields, version, '\t');
    std::getline(fields, source, '\t');
    std::getline(fields, name, '\t');
    const stdfs::path path = stdfs::path(VELMORA_NODE_MODULES) / package / source;
    if (!source.ends_with("/")) {
      out[name] = path;
      continue;
    }
    // Only regular files directly in the folder are taken; subfolders are not entered.
    for (const auto& entry : stdfs::directory_iterator(path)) {
      if (entry.is_regular_file()) out[name + entry.path().filename().string()] = entry.path();
    }
  }
  return out;
}

// Counts the files directly in `folder`, not those deeper down. `folder` must end in "/": the
// search for a further slash starts just past it, so without it the separator itself would rule
// out every file inside.
std::size_t count_under(std::string_view folder) {
  return std::ranges::count_if(web_files(), [&](const WebFile& f) {
    return f.name.starts_with(folder) && f.name.find('/', folder.size()) == std::string_view::npos;
  });
}

TEST(ViewWebFiles, SortedUniqueNamesWithThePageAloneAtTheTop) {
  const auto files = web_files();
  ASSERT_FALSE(files.empty());
  // Strictly less, so a duplicate name fails just as a wrong order does.
  for (std::size_t i = 1; i < files.size(); ++i) EXPECT_LT(files[i - 1].name, files[i].name) << files[i].name;
  for (const auto& file : files) {
    EXPECT_TRUE(file.name == "brain.html" || file.name.starts_with("assets/")) << file.name;
    // Takes the name apart piece by piece. "a//b" or a trailing slash gives an empty piece, which
    // fails, and so does a piece with a leading dot.
    std::string_view rest = file.name;
    for (auto slash = rest.find('/'); true; slash = rest.find('/')) {
      const auto piece = rest.substr(0, slash);
      EXPECT_TRUE(!piece.empty() && piece != "." && piece != ".." && !piece.starts_with(".")) << file.name;
      if (slash == std::string_view::npos) break;
      rest.remove_prefix(slash + 1);
    }
  }
  EXPECT_NE(find_file(files, "brain.html"), nullptr);
}

TEST(ViewWebFiles, ThePagesOwnFilesAreCopiedUnchanged) {
  std::size_t seen = 0;
  for (const auto& entry : stdfs::recursive_directory_iterator(VELMORA_WEB_DIR)) {
    const std::string name = entry.path().lexically_relative(VELMORA_WEB_DIR).generic_string();
    // Dot files, and whatever lies below a dot folder at any depth, need not be in the table.
    if (!entry.is_regular_file() || name.starts_with(".") || name.find("/.") != std::string::npos) continue;
    const WebFile* file = find_file(web_files(), name);
    ASSERT_NE(file, nullptr) << name;
    EXPECT_TRUE(file->data == fs::read_file(entry.path()).value_or("")) << name;
    ++seen;
  }
  // Keeps the test from passing on an empty folder, where the loop would check nothing.
  EXPECT_GE(seen, 1u);
}

TEST(ViewWebFiles, VendoredLibrariesAreCopiedUnchanged) {
  const auto expected = vendored();
  for (const auto& [name, path] : expected) {
    const WebFile* file = find_file(web_files(), name);
    ASSERT_NE(file, nullptr) << name;
    const auto bytes = fs::read_file(path);
    ASSERT_TRUE(bytes) << path;
    EXPECT_TRUE(file->data == *bytes) << name;
  }
  // The distributions' own folders come whole: 168 character maps and their licence,
  // eleven decoder files, and the page's vendoring note.
  EXPECT_EQ(count_under("assets/vendor/pdfjs-6.4.299/cmaps/"), 169u);
  EXPECT_EQ(count_under("assets/vendor/pdfjs-6.4.299/wasm/"), 11u);
  for (const char* name : {"assets/vendor/VENDOR.md", "assets/vendor/pdfjs-6.4.299/pdf.min.mjs",
                           "assets/vendor/pdfjs-6.4.299/pdf.worker.min.mjs",
                           "assets/vendor/mammoth-1.13.0/mammoth.browser.min.js",
                           "assets/vendor/mermaid/mermaid-11.17.2.min.js",
                           "assets/vendor/tesseract-7.0.0/tesseract.esm.min.js",
                           "assets/vendor/tesseract-7.0.0/worker.min.js",
                           "assets/vendor/tesseract-7.0.0/core/tesseract-core-simd-lstm.wasm.js",
                           "assets/vendor/tesseract-7.0.0/lang/eng.traineddata.gz",
                           "assets/vendor/tesseract-7.0.0/lang/nld.traineddata.gz"}) {
    EXPECT_NE(find_file(web_files(), name), nullptr) << name;
  }
}

TEST(ViewWebFiles, ThePolicyAllowsExactlyThePagesInlineScript) {
  const WebFile* page = find_file(web_files(), "brain.html");
  ASSERT_NE(page, nullptr);
  const std::string text(page->data);
  constexpr std::string_view kTag = R"(<meta name="vl-api" content="" />)";
  const auto at = text.find(kTag);
  ASSERT_NE(at, std::string::npos);
  // The tag must occur just once, so a second copy fails the test.
  EXPECT_EQ(text.find(kTag, at + 1), std::string::npos);

  // `[\s\S]` also takes line breaks, which `.` does not, and the lazy `*?` ends each match at the
  // nearest closing tag, so that two scripts are not read as one.
  static const std::regex kScript(R"(<script([^>]*)>([\s\S]*?)</script>)");
  std::vector<std::string> inline_scripts;
  for (std::sregex_iterator it(text.begin(), text.end(), kScript), end; it != end; ++it) {
    if ((*it)[1].str().find("src=") == std::string::npos) inline_scripts.push_back((*it)[2].str());
  }
  ASSERT_EQ(inline_scripts.size(), 1u);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The digest covers the exact text between the tags, so even one changed space there calls for a
  // new policy.
  EVP_Digest(inline_scripts[0].data(), inline_scripts[0].size(), digest, &length, EVP_sha256(), nullptr);
  // SHA-256 gives 32 bytes, which make 44 Base64 characters. EVP_EncodeBlock also writes a NUL,
  // which its returned size leaves out, so 45 bytes are used.
  unsigned char encoded[64];
  const int size = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
  const std::string hash(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(size));
  EXPECT_EQ(page_security_policy(),
            "default-src 'self'; script-src 'self' 'sha256-" + hash +
                "'; style-src 'self'; img-src 'self' data:; connect-src 'self'; font-src 'self'; object-src 'none'; "
                "base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
}

// The extension is what follows the last dot, compared with case: "a.min.mjs" counts as "mjs",
// while "a.JS" is unknown. A name without a dot is looked up whole, so "js" is a script and
// "LICENSE" is unknown.
TEST(ViewWebFiles, ContentTypeByExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.js", "text/javascript; charset=utf-8"},
      {"a.min.mjs", "text/javascript; charset=utf-8"},
      {"a.css", "text/css; charset=utf-8"},
      {"a.html", "text/html; charset=utf-8"},
      {"a.json", "application/json; charset=utf-8"},
      {"a.svg", "image/svg+xml"},
      {"a.png", "image/png"},
      {"a.woff2", "font/woff2"},
      {"manifest.webmanifest", "application/manifest+json"},
      {"a.JS", "application/octet-stream"},
      {"a.wasm", "application/octet-stream"},
      {"LICENSE", "application/octet-stream"},
      {"js", "text/javascript; charset=utf-8"},
      {"a.", "application/octet-stream"},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(content_type_for(name), type) << name;
}

}  // namespace
}  // namespace velmora::view
