#pragma once

// Texts shared by the tests and the benchmark: ordinary transcript-like text of three sorts,
// and 1 MiB inputs built to make careless detectors slow. Fake values only.
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora_redact::samples {

inline std::string fill(std::string_view unit, std::size_t size) {
  std::string out;
  out.reserve(size + unit.size());
  while (out.size() + unit.size() <= size) out += unit;
  return out;
}

inline std::string prose(std::size_t size) {
  return fill(
      "The session started with a question about the build. We looked at the failing step, read the "
      "log twice and found that the cache folder was stale after the last upgrade. Removing it fixed "
      "the first error; the second one came from a test that depended on the time zone, so we pinned "
      "it to UTC and added a note to the README. Later that afternoon the reviewer asked whether the "
      "retry loop could spin forever. It cannot: it gives up after five attempts and reports the last "
      "failure, which is what the caller expects. Version 2.4 of the library changed its defaults.\n\n",
      size);
}

inline std::string code_and_tool_output(std::size_t size) {
  return fill(
      "$ cmake --build build -j3\n[12/40] Building CXX object src/CMakeFiles/core.dir/parse.cpp.o\n"
      "src/parse.cpp:118:22: warning: comparison of integer expressions of different signedness [-Wsign-compare]\n"
      "  118 |   for (int i = 0; i < items.size(); ++i) {\n"
      "      |                   ~~^~~~~~~~~~~~~~\n"
      "static std::optional<Token> next_token(std::string_view input, std::size_t& pos) {\n"
      "  while (pos < input.size() && std::isspace(static_cast<unsigned char>(input[pos]))) ++pos;\n"
      "  if (pos == input.size()) return std::nullopt;\n"
      "  const auto start = pos;  // TODO(perf): avoid the copy below\n"
      "  return Token{Kind::Word, std::string(input.substr(start, pos - start))};\n}\n"
      "def load(path):\n    with open(path, encoding=\"utf-8\") as f:\n        return json.load(f)\n"
      "$ git log --oneline -3\n4f9c2ab Fix the retry loop\n91d0e7c Pin the time zone in tests\n"
      "drwxr-xr-x  5 dev dev  4096 Mar  3 10:12 build\n-rw-r--r--  1 dev dev 18234 Mar  3 10:11 CMakeLists.txt\n"
      "GET https://api.example.com/v1/items?page=2 -> 200 OK (143 ms)\n",
      size);
}

inline std::string json_session(std::size_t size) {
  return fill(
      "{\"type\":\"assistant\",\"uuid\":\"5f0c7f1e-2b8a-4c61-9d7e-0a4f6b2d9c11\",\"timestamp\":\"2025-10-30T14:02:11.482Z\","
      "\"message\":{\"role\":\"assistant\",\"model\":\"model-large-2025\",\"content\":[{\"type\":\"text\",\"text\":"
      "\"I'll read the config first.\"},{\"type\":\"tool_use\",\"id\":\"toolu_01\",\"name\":\"Read\",\"input\":"
      "{\"file_path\":\"src/config/loader.ts\",\"limit\":200}}],\"usage\":{\"input_tokens\":1834,\"output_tokens\":96,"
      "\"cache_read_input_tokens\":40211}}}\n"
      "{\"type\":\"user\",\"message\":{\"role\":\"user\",\"content\":[{\"type\":\"tool_result\",\"tool_use_id\":\"toolu_01\","
      "\"content\":\"export function load(path: string): Config {\\n  const raw = readFileSync(path, 'utf8');\\n"
      "  return parse(raw);\\n}\\n\"}]},\"cwd\":\"src/app\",\"gitBranch\":\"main\",\"version\":\"2.0.29\"}\n",
      size);
}

inline std::string random_run(std::string_view alphabet, std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string out(size, ' ');
  for (char& c : out) c = alphabet[pick(random)];
  return out;
}

// Digits each after a different letter of another script (CJK ideographs in turn), so that
// every digit asks for a Unicode word boundary that no earlier answer settles.
inline std::string digits_after_distinct_letters(std::size_t size) {
  std::string out;
  out.reserve(size);
  char32_t letter = 0x4E00;
  while (out.size() + 4 <= size) {
    out += static_cast<char>(0xE0 | (letter >> 12));
    out += static_cast<char>(0x80 | ((letter >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (letter & 0x3F));
    out += '1';
    letter = letter == 0x9FFF ? 0x4E00 : letter + 1;
  }
  return out;
}

// Each sample is exactly 1 MiB, the largest input one call accepts.
inline std::vector<std::pair<std::string, std::string>> adversarial() {
  constexpr std::size_t kSize = 1 << 20;
  auto exact = [](std::string text) {
    text.resize(kSize, '\n');
    return text;
  };
  return {
      {"keywords_without_equals", exact("X" + fill("SECRET_TOKEN_PASSWORD_AUTH", kSize - 16) + "\nA=b")},
      {"base64_block",
       exact(random_run("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", kSize, 7))},
      {"base64url_block",
       exact(random_run("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", kSize, 11))},
      {"email_like_runs", exact(fill("a.b-c_d@e-f.g", kSize))},
      {"at_signs", exact(fill("x@", kSize))},
      {"ip_like_tokens", exact(fill("1.22.255.", kSize))},
      {"phone_like_digits", exact(fill("+1 (2", kSize))},
      {"digits_after_accented_letters", exact(fill("\xC3\xA9" "1", kSize))},
      {"digits_after_distinct_letters", exact(digits_after_distinct_letters(kSize))},
      {"deep_begin_lines", exact(fill("-----BEGIN ", kSize))},
      {"begin_without_end", exact("-----BEGIN RSA PRIVATE KEY-----\n" + fill("-----END A A ", kSize))},
      {"long_begin_label", exact("-----BEGIN " + fill("A ", kSize))},
      {"jwt_heads", exact(fill("eyJ", kSize))},
      {"database_urls", exact(fill("postgres://u:", kSize))},
      {"aws_names", exact(fill("aws access key=", kSize))},
      {"word_run", exact(fill("a", kSize))},
      {"many_findings", exact(fill("a@b.co 10.20.30.40 MY_TOKEN=x\n", kSize))},
      {"overlapping_findings", exact(fill("Q7vK2mXe9LpR4tYw8ZbN3cHs6JdF1gUa5iOx@example.com+1 555 123 4567.8.9 ", kSize))},
  };
}

}  // namespace velmora_redact::samples
