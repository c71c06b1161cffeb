/*
 * Turns a tool call into a `ToolCall` by choosing, from the exact tool name, which members of the
 * input to show and in what format. `describe` finds the path on its own, then `input_of` hands
 * the input to one helper, which returns text with a format, or nothing when there is no input to
 * show. Clipping comes last, in one place, so the helpers return their text whole.
 */
#include "logs/tools/describe.hpp"

#include <array>
#include <optional>
#include <string>

#include "logs/clean/clip.hpp"
#include "logs/jsonl/fields.hpp"
#include "logs/tools/command_text.hpp"
#include "logs/tools/edit_diff.hpp"

namespace velmora::logs::tools {
namespace {

using jsonl::element;

// `format` is a view into a string literal here, so it outlives the helper that returns it.
struct Described {
  std::string text;
  std::string_view format;
};

// Matched with case: "Bash" is a shell tool, while "bash" goes to `other_input` and is shown as
// JSON.
constexpr std::array<std::string_view, 7> kShellTools = {
    "Bash", "shell", "local_shell", "exec_command", "unified_exec", "shell_command", "container.exec"};

bool is_shell_tool(std::string_view name) {
  for (const std::string_view tool : kShellTools) {
    if (tool == name) return true;
  }
  return false;
}

// The first of the usual path members that is a string; an empty one means no path.
std::optional<std::string> path_of(element input) {
  for (const std::string_view key : {"file_path", "notebook_path", "path"}) {
    if (const auto path = jsonl::string_member(input, key)) {
      // Stops at an empty path instead of trying the later keys: {"file_path":"","path":"/later"}
      // has no path.
      if (path->empty()) return std::nullopt;
      return std::string(*path);
    }
  }
  return std::nullopt;
}

std::optional<Described> text_member(element input, std::string_view key) {
  const auto text = jsonl::string_member(input, key);
  if (!text) return std::nullopt;
  return Described{std::string(*text), "text"};
}

std::optional<Described> shell_input(element input) {
  std::optional<element> command = jsonl::member(input, "command");
  if (!command) command = jsonl::member(input, "cmd");
  // A shell call keeps the "shell" format even when it has no command.
  return Described{command ? command_text(*command) : std::string(), "shell"};
}

std::optional<Described> multi_edit_input(element input) {
  std::string text;
  if (const auto edits = jsonl::array_member(input, "edits")) {
    bool first = true;
    for (element edit : *edits) {
      if (!first) text.push_back('\n');
      first = false;
      text.append(edit_diff(edit));
    }
  }
  return Described{std::move(text), "diff"};
}

std::optional<Described> patch_input(element input) {
  std::string_view patch;
  // A patch may be the whole input as a bare string, or sit in a member.
  if (input.get(patch) == simdjson::SUCCESS) return Described{std::string(patch), "diff"};
  for (const std::string_view key : {"input", "patch"}) {
    if (const auto text = jsonl::string_member(input, key)) return Described{std::string(*text), "diff"};
  }
  return std::nullopt;
}

bool is_empty_object(element input) {
  simdjson::dom::object object;
  return input.get(object) == simdjson::SUCCESS && object.size() == 0;
}

std::optional<Described> other_input(element input) {
  std::string_view text;
  if (input.get(text) == simdjson::SUCCESS) return Described{std::string(text), "text"};
  if (input.is_null() || is_empty_object(input)) return std::nullopt;
  // Object members come out sorted by name, at each depth.
  return Described{jsonl::compact(input), "json"};
}

// Tools without a rule of their own fall through to `other_input`. Read returns nothing, since its
// path is already in `path`.
std::optional<Described> input_of(std::string_view name, element input) {
  if (is_shell_tool(name)) return shell_input(input);
  if (name == "Edit") return Described{edit_diff(input), "diff"};
  if (name == "MultiEdit") return multi_edit_input(input);
  if (name == "apply_patch") return patch_input(input);
  if (name == "Write") return text_member(input, "content");
  if (name == "NotebookEdit") return text_member(input, "new_source");
  if (name == "write_stdin") return text_member(input, "chars");
  if (name == "Task" || name == "Agent") return text_member(input, "prompt");
  if (name == "Read") return std::nullopt;
  return other_input(input);
}

}  // namespace

ToolCall describe(std::string_view name, std::optional<element> given) {
  // Owns the document that `input` points into when nothing was given, so it must live as long as
  // `input` is used.
  simdjson::dom::parser null_parser;
  element input;
  if (given) {
    input = *given;
  } else if (null_parser.parse(std::string_view("null")).get(input) != simdjson::SUCCESS) {
    return ToolCall{.name = std::string(name)};
  }
  ToolCall call;
  call.name = std::string(name);
  call.path = path_of(input);
  if (std::optional<Described> described = input_of(name, input)) {
    call.format = std::string(described->format);
    // Empty text leaves `input` unset but keeps the format: Write with content "" gives "text" and
    // no input.
    if (!described->text.empty()) call.input = clean::clip(described->text, kInputClip);
  }
  return call;
}

}  // namespace velmora::logs::tools
