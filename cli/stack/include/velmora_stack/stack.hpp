#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The registry document of what the product is built with, compiled into the program.
namespace velmora_stack {

enum class Status { Live, Planned };

struct Venture {
  std::string id;
  std::string name;
  std::string site;
  std::string page;
};

struct Statuses {
  std::string live;
  std::string planned;
};

struct UseEntry {
  std::string role;
  std::string phrase;
  std::string name;
  std::string id;
  std::string kind;
  std::string url;
  Status status = Status::Live;
  std::string note;
};

struct Stack {
  Venture venture;
  Statuses statuses;
  std::vector<UseEntry> uses;
  std::string source;
  std::string subprocessors;

  // The aligned text form, ending with a line feed.
  std::string text() const;
};

// Reads a document; every member is required, unknown members are ignored.
std::expected<Stack, std::string> parse(std::string_view document);

// The built-in document, parsed once on first use (thread-safe) and shared read-only.
// A failure means the build carries a broken document; its tests catch that.
const std::expected<Stack, std::string>& stack();

// The JSON form: five members, records as objects, `status` as its word.
std::expected<nlohmann::json, std::string> serialise(const Stack& stack);

// `text` followed by blanks up to `width` characters; two blanks when it is that long already.
std::string pad(std::string_view text, std::size_t width);

// "live" or "planned".
std::string_view word(Status status);

}  // namespace velmora_stack
