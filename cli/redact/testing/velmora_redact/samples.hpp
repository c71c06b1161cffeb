#pragma once

// Texts shared by the tests and the benchmark: ordinary transcript-like text of three sorts,
// one secret of each kind, and 1 MiB inputs built to make careless detectors slow. Fake values only.
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora_redact/redact.hpp"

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

// One secret of a kind as it stands in a transcript: `text` is what its detector row matches,
// `start` and `end` the part of it that is redacted.
struct Secret {
  Kind kind;
  std::string text;
  std::size_t start = 0;
  std::size_t end = 0;
};

// A secret of each of the 22 kinds, of realistic length. Vendor prefixes are joined at run
// time so that no source file holds anything shaped like a real credential.
inline std::vector<Secret> secrets() {
  constexpr std::string_view kAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::string_view kKeyChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
  constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  unsigned seed = 40;
  auto run = [&](std::size_t n, std::string_view alphabet) { return random_run(alphabet, n, ++seed); };
  auto whole = [](Kind kind, std::string text) {
    const std::size_t size = text.size();
    return Secret{kind, std::move(text), 0, size};
  };
  // A secret after its name or context, which the row matches but does not redact.
  auto after = [](Kind kind, const std::string& context, const std::string& value, const std::string& rest = "") {
    return Secret{kind, context + value + rest, context.size(), context.size() + value.size()};
  };
  // An elliptic-curve key of the common size.
  const std::string key_body = run(64, kBase64) + "\n" + run(64, kBase64) + "\n" + run(48, kBase64) + "\n";
  return {
      whole(Kind::github_token, "gh" "p_" + run(36, kAlnum)),
      whole(Kind::gitlab_pat, "gl" "pat-" + run(20, kKeyChars)),
      whole(Kind::aws_access_key, "AK" "IA" + run(16, "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567")),
      // As a YAML file writes it, the value below its name.
      after(Kind::aws_secret_key, "aws_secret_access_key:\n  ", run(40, kBase64)),
      whole(Kind::openai_key, "sk-" "proj-" + run(56, kKeyChars)),
      whole(Kind::anthropic_key, "sk-" "ant-api03-" + run(95, kKeyChars)),
      whole(Kind::google_api_key, "AI" "za" + run(35, kKeyChars)),
      whole(Kind::npm_token, "npm" "_" + run(36, kAlnum)),
      whole(Kind::sendgrid_key, "S" "G." + run(22, kKeyChars) + "." + run(43, kKeyChars)),
      whole(Kind::slack_token, "xo" "xb-2048130967-5091283746019-" + run(24, kAlnum)),
      after(Kind::slack_webhook, "https://hooks." "slack.com/services/", "T0" "4F7K2QB/B0" "6HJ3LM9P/" + run(24, kAlnum)),
      whole(Kind::stripe_key, "sk_" "live_" + run(24, kAlnum)),
      whole(Kind::polar_token, "polar" "_oat_" + run(43, kAlnum)),
      whole(Kind::jwt, "ey" "JhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.ey" "JzdWIiOiIxMjM0NTY3ODkwIiwibmFtZSI6Ik1hcmlhIEtlbGxlciIsImlhdCI6MTUxNjIzOTAyMn0." +
                           run(43, kKeyChars)),
      whole(Kind::private_key, "-----BEGIN EC " "PRIVATE KEY-----\n" + key_body + "-----END EC " "PRIVATE KEY-----"),
      after(Kind::env_secret, "DEPLOY_API_TOKEN=", "f3a9c1e07b5d4a2e9c8b71d6"),
      after(Kind::database_url, "postgres://app:", "Vq8-s3cr3t-Pa55", "@db.internal.example.net:5432/app"),
      after(Kind::home_path, "/home/", "maria.keller"),
      whole(Kind::email, "maria.keller@northwind-labs.io"),
      whole(Kind::phone, "+44 20 7946 0958"),
      whole(Kind::ip_address, "203.0.113.42"),
      whole(Kind::high_entropy, run(40, kAlnum)),
  };
}

// Secrets whose variable part is `length` bytes long, of each kind that has no bound on its
// length (and an AWS secret whose name stands that far above its value): texts a detector
// can only match when it reads from where they start.
inline std::vector<Secret> long_secrets(std::size_t length) {
  constexpr std::string_view kAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::string_view kLowerAlnum = "abcdefghijklmnopqrstuvwxyz0123456789";
  constexpr std::string_view kKeyChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
  constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const unsigned seed = static_cast<unsigned>(length);
  auto whole = [](Kind kind, std::string text) {
    const std::size_t size = text.size();
    return Secret{kind, std::move(text), 0, size};
  };
  auto after = [](Kind kind, const std::string& context, const std::string& value, const std::string& rest = "") {
    return Secret{kind, context + value + rest, context.size(), context.size() + value.size()};
  };
  std::string body;
  for (unsigned line = 0; body.size() < length; ++line) body += random_run(kBase64, 64, seed + line) + "\n";
  const std::string begin = "-----BEGIN RSA " "PRIVATE KEY-----\n";
  const std::string end = "-----END RSA " "PRIVATE KEY-----";
  return {
      after(Kind::database_url, "postgres://app_user:", random_run(kLowerAlnum, length, seed),
            "@db.internal.example:5432/app"),
      whole(Kind::jwt, "ey" "JhbGciOiJIUzI1NiJ9.ey" + random_run(kKeyChars, length / 2, seed) + "." +
                           random_run(kKeyChars, length / 2, seed + 1)),
      after(Kind::env_secret, "export DEPLOY_TOKEN=", random_run(kKeyChars, length, seed)),
      whole(Kind::private_key, begin + body + end),
      whole(Kind::private_key, begin + random_run(kBase64, length, seed) + "\n" + end),
      whole(Kind::anthropic_key, "sk-" "ant-api03-" + random_run(kKeyChars, length, seed)),
      after(Kind::slack_webhook, "https://hooks." "slack.com/services/",
            "T0" "4F7K2QB/B0" "6HJ3LM9P/" + random_run(kAlnum, length, seed)),
      whole(Kind::high_entropy, random_run(kBase64, length, seed)),
      after(Kind::aws_secret_key, "aws_secret_access_key:" + std::string(length, '\n'), random_run(kBase64, 40, seed)),
  };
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
