/*
 * Turns the bytes of the opt-in file into an AllowlistFile or a single error that starts with the
 * file's path. A SAX parser builds the JSON tree, then come the version checks, the search for
 * unknown fields, the decoding of each field and last the validation of the whole value. The first
 * problem ends the work, so this order decides which one is reported: a file of a newer format
 * asks for an update and is not blamed for fields this build does not know.
 */
#include "logs/optin/read.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <system_error>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "fs/path_text.hpp"
#include "fs/read_file.hpp"
#include "logs/hivemoor/root.hpp"
#include "logs/optin/config_dir.hpp"

namespace velmora::logs {
namespace {

using Json = nlohmann::ordered_json;

// A new top-level field must be listed here as well as decoded, or `check` refuses the file before
// decoding starts.
constexpr std::array<std::string_view, 6> kKnownKeys = {"version", "allowed", "detail", "workspace", "routes",
                                                       "default_workspace"};
constexpr std::array<std::string_view, 4> kRouteKeys = {"remote_owner", "folder_glob", "host", "workspace"};

std::string invalid(std::string_view description) {
  return fmt::format("not a valid opt-in file ({}); fix or remove it", description);
}

// The parser's own text without its exception tag: "parse error at line 1, column 1: …",
// "number overflow parsing '1e400'".
std::string parse_description(const nlohmann::json::exception& error) {
  std::string_view what = error.what();
  // Cuts up to the first "] " and only when the tag is there; other text is returned whole.
  if (auto end = what.find("] "); what.starts_with("[json.exception") && end != what.npos) {
    what.remove_prefix(end + 2);
  }
  return std::string(what);
}

// Builds the document like Json::parse, and keeps the digits of a top-level "version"
// too large for 64 bits, which the parser can only hold as a floating-point number.
class Parser : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;
  // With `true` the base class throws on a parse error, which `parse_allowlist` relies on to catch
  // it.
  explicit Parser(Json& result) : Base(result, true) {}

  // The depth goes up before the members arrive, so keys of the outermost object are seen at depth
  // 1.
  bool start_object(std::size_t n) { return ++depth_, Base::start_object(n); }
  bool end_object() { return --depth_, Base::end_object(); }
  bool start_array(std::size_t n) { return ++depth_, Base::start_array(n); }
  bool end_array() { return --depth_, Base::end_array(); }
  bool key(std::string& name) {
    // Set again by each key, so it holds from "version" up to the next key. In
    // {"version":1,"x":{"version":1e30}} the inner key is at depth 2 and does not count.
    at_version_ = depth_ == 1 && name == "version";
    return Base::key(name);
  }
  bool number_float(double value, const std::string& lexeme) {
    // A floating-point value written with digits alone is an integer that did not fit 64 bits.
    // "1.0" and "1e0" contain other characters and are not kept.
    if (at_version_ && !lexeme.empty() && lexeme.find_first_not_of("0123456789") == std::string::npos) {
      huge_version_ = lexeme;
    }
    return Base::number_float(value, lexeme);
  }
  const std::optional<std::string>& huge_version() const { return huge_version_; }

 private:
  int depth_ = 0;
  bool at_version_ = false;
  std::optional<std::string> huge_version_;
};

// The version: a non-negative JSON integer, as a number or (beyond 64 bits) its digits;
// anything else counts as missing.
std::optional<std::variant<std::uint64_t, std::string>> version_of(const Json& value,
                                                                  const std::optional<std::string>& huge) {
  if (!value.is_object()) return std::nullopt;
  auto it = value.find("version");
  if (it == value.end()) return std::nullopt;
  // A negative number is stored as a signed integer and a quoted one as a string, so -1 and "1"
  // both fall through to nullopt.
  if (it->is_number_unsigned()) return it->get<std::uint64_t>();
  if (it->is_number_float() && huge) return *huge;
  return std::nullopt;
}

// False for a value of another type as well, which leaves it to the decoder to name the type
// problem: `"workspace": 5` in version 1 is reported as not being an object.
bool non_empty(const Json& value, const char* key, Json::value_t type) {
  auto it = value.find(key);
  return it != value.end() && it->type() == type && !it->empty();
}

// Decoding stops at the first problem, which becomes the parenthesised description.
class Decoder {
 public:
  explicit Decoder(const Json& value) : value_(value) {}

  std::optional<std::string> decode(std::uint64_t version, AllowlistFile& file) {
    // The cast loses nothing, because `check` lets only 1 and 2 come this far.
    file.version = static_cast<std::uint32_t>(version);
    auto allowed = value_.find("allowed");
    // The one field besides the version that must be present, even if its list is empty.
    if (allowed == value_.end()) return "missing field `allowed`";
    if (!allowed->is_array()) return "`allowed` must be an array of strings";
    for (const auto& root : *allowed) {
      if (!root.is_string()) return "`allowed` must be an array of strings";
      // Anything else would match no folder, or, like "", every folder.
      const auto& text = root.get_ref<const std::string&>();
      if (!text.starts_with('/') && !hivemoor::root_of(text)) {
        return "every root in `allowed` must be an absolute path or a hivemoor:// root";
      }
      // The set drops duplicates and puts the roots in byte order, whatever their order in the
      // file.
      file.allowed.insert(text);
    }
    if (auto problem = decode_detail(file)) return problem;
    if (auto problem = decode_workspace(file)) return problem;
    if (auto problem = decode_routes(file)) return problem;
    // Null reads as no default here, while a null `detail`, `workspace` or `routes` is refused by
    // its type check.
    if (auto it = value_.find("default_workspace"); it != value_.end() && !it->is_null()) {
      if (!it->is_string()) return "`default_workspace` must be a string";
      file.default_workspace = it->get<std::string>();
    }
    return std::nullopt;
  }

 private:
  std::optional<std::string> decode_detail(AllowlistFile& file) {
    auto it = value_.find("detail");
    if (it == value_.end()) return std::nullopt;
    if (!it->is_object()) return "`detail` must be an object of detail words";
    // Roots are not compared with `allowed`, so a level may exist for a root that is not opted in.
    // Of duplicate keys the parser has kept the last one.
    for (const auto& [root, word] : it->items()) {
      std::optional<Detail> level = word.is_string() ? detail_from_word(word.get<std::string>()) : std::nullopt;
      if (!level) {
        return fmt::format("unknown detail {} for `{}`, expected `summary`, `messages` or `full`", word.dump(),
                           root);
      }
      file.detail[root] = *level;
    }
    return std::nullopt;
  }

  std::optional<std::string> decode_workspace(AllowlistFile& file) {
    auto it = value_.find("workspace");
    if (it == value_.end()) return std::nullopt;
    if (!it->is_object()) return "`workspace` must be an object of workspace ids";
    for (const auto& [root, id] : it->items()) {
      if (!id.is_string()) return fmt::format("the workspace of `{}` must be a string", root);
      file.workspace[root] = id.get<std::string>();
    }
    return std::nullopt;
  }

  std::optional<std::string> decode_routes(AllowlistFile& file) {
    auto it = value_.find("routes");
    if (it == value_.end()) return std::nullopt;
    if (!it->is_array()) return "`routes` must be an array of route objects";
    std::size_t index = 0;
    for (const auto& entry : *it) {
      // Counted up before use, so messages call the first route "route 1".
      ++index;
      if (!entry.is_object()) return fmt::format("route {} must be an object", index);
      route::Route route;
      for (const auto& [key, member] : entry.items()) {
        if (std::find(kRouteKeys.begin(), kRouteKeys.end(), key) == kRouteKeys.end()) {
          return fmt::format("unknown field `{}` in route {}, expected `remote_owner`, `folder_glob`, `host` or "
                             "`workspace`",
                             key, index);
        }
        // Handled apart from the matchers because null is not accepted here; a null matcher or
        // host below counts as absent.
        if (key == "workspace") {
          if (!member.is_string()) return fmt::format("`workspace` of route {} must be a string", index);
          route.workspace = member.get<std::string>();
          continue;
        }
        if (member.is_null()) continue;
        if (!member.is_string()) return fmt::format("`{}` of route {} must be a string", key, index);
        // Unknown keys and `workspace` are gone by now, so the last branch can only be `host`. A
        // further name in kRouteKeys needs its own branch here, or its value would land in `host`.
        std::optional<std::string>& field =
            key == "remote_owner" ? route.remote_owner : key == "folder_glob" ? route.folder_glob : route.host;
        field = member.get<std::string>();
      }
      // Whether the route has a proper matcher is left to `validate`, which sees the finished
      // route.
      if (!entry.contains("workspace")) return fmt::format("missing field `workspace` in route {}", index);
      file.routes.push_back(std::move(route));
    }
    return std::nullopt;
  }

  const Json& value_;
};

// Takes the version as text, since it may have more digits than a 64-bit number can hold.
std::optional<std::string> newer(std::string_view version) {
  return fmt::format(
        "opt-in file was written by a newer velmora (format version {}; this build reads versions {} and {}): "
        "update the Velmora Mac app or the velmora CLI, then sync again. Nothing was synced and the file was "
        "not changed",
        version, 1, 2);
}

std::optional<std::string> check(const Json& value, const std::optional<std::string>& huge, AllowlistFile& file) {
  const auto read_version = version_of(value, huge);
  if (!read_version) return invalid("no version");
  if (const auto* digits = std::get_if<std::string>(&*read_version)) return newer(*digits);
  const std::uint64_t version = std::get<std::uint64_t>(*read_version);
  if (version >= 3) return newer(std::to_string(version));
  if (version == 0) {
    return fmt::format("opt-in file version {} is not a format this build reads (versions {} and {}); fix or "
                       "remove the file",
                       0, 1, 2);
  }
  // Only non-empty workspaces and routes need version 2. Version 1 with `{}`, `[]` or a
  // `default_workspace` passes.
  if (version == 1 &&
      (non_empty(value, "workspace", Json::value_t::object) || non_empty(value, "routes", Json::value_t::array))) {
    return fmt::format("opt-in file version {} cannot name workspaces or routes; it needs version {} (upgrade "
                       "the CLI or fix the file)",
                       1, 2);
  }
  // Picks the smallest unknown name in byte order, so the message does not depend on the order in
  // the file: "zeta" before "alpha" reports `alpha`.
  std::optional<std::string> unknown;
  for (const auto& [key, member] : value.items()) {
    if (std::find(kKnownKeys.begin(), kKnownKeys.end(), key) != kKnownKeys.end()) continue;
    if (!unknown || key < *unknown) unknown = key;
  }
  if (unknown) return fmt::format("opt-in file has an unknown field `{}`; fix or remove it", *unknown);
  // Decoding problems get the "not a valid opt-in file" wording; what `validate` finds is returned
  // in its own words.
  if (auto problem = Decoder(value).decode(version, file)) return invalid(*problem);
  return file.validate();
}

}  // namespace

Result<AllowlistFile> parse_allowlist(std::string_view bytes, std::string_view path_text) {
  Json value;
  Parser parser(value);
  try {
    // Run through the custom handler and not Json::parse, as that is how the digits of a huge
    // version are kept. The tree ends up in `value`.
    Json::sax_parse(bytes, &parser);
  } catch (const nlohmann::json::exception& error) {
    // A syntax error, or a number too large for a double (which the parser reports as out of range).
    return err(fmt::format("{}: {}", path_text, invalid(parse_description(error))));
  }
  AllowlistFile file;
  if (auto problem = check(value, parser.huge_version(), file)) return err(fmt::format("{}: {}", path_text, *problem));
  return file;
}

Result<AllowlistFile> read_allowlist() {
  auto path = allowlist_path();
  if (!path) return std::unexpected(path.error());
  const std::string shown = fs::path_text(*path);

  auto bytes = fs::read_file(*path);
  if (!bytes) {
    // Only an absent file counts as empty. Any other failure must stay an error, or a command that
    // edits the file would take it for empty and write over roots it could not read.
    if (bytes.error() == std::errc::no_such_file_or_directory) return AllowlistFile{};
    return err(fmt::format("could not read {}: {}", shown, bytes.error().message()));
  }
  return parse_allowlist(*bytes, shown);
}

}  // namespace velmora::logs
