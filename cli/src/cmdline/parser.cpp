/*
 * Turns a list of argument strings into nested Matches, or into an Exit with the text and status
 * to end on. Parser keeps a stack of frames, one for each command on the path typed so far. walk()
 * reads the tokens left to right, storing values and pushing a frame when a subcommand is named;
 * finish() then adds environment values and checks what only the whole line can show. A step that
 * returns an Exit ends the parse, so the first problem is the one reported.
 */
#include "cmdline/parser.hpp"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>

namespace velmora::cmdline {

// Yields nothing for an option left out even when its Arg has a default, because the parser never
// stores default_value.
std::optional<std::string> Matches::one(std::string_view id) const {
  auto it = values.find(id);
  if (it == values.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

std::vector<std::string> Matches::all(std::string_view id) const {
  auto it = values.find(id);
  return it == values.end() ? std::vector<std::string>{} : it->second;
}

namespace {

// "--project <PROJECT>", "<SLUG>" or "--json": how an argument is named in messages.
std::string display(const Arg& arg) {
  if (arg.positional()) return fmt::format("<{}>", arg.value_name);
  if (!arg.takes_value()) return fmt::format("--{}", arg.long_name);
  return fmt::format("--{} <{}>", arg.long_name, arg.value_name);
}

// Builds the usage text in argument order: `velmora ask` gives "velmora ask [OPTIONS]
// <QUESTION>...", with required names in angle brackets and optional ones in square brackets.
std::string usage_line(const CommandSpec& command, std::string_view path) {
  std::string line(path);
  const bool has_options = std::any_of(command.args.begin(), command.args.end(),
                                       [](const Arg& a) { return !a.positional(); });
  if (has_options || command.subcommands.empty()) line += " [OPTIONS]";
  for (const Arg& arg : command.args) {
    if (!arg.positional()) continue;
    line += arg.required ? fmt::format(" <{}>", arg.value_name) : fmt::format(" [{}]", arg.value_name);
    if (arg.multiple) line += "...";
  }
  if (!command.subcommands.empty()) line += " <COMMAND>";
  return line;
}

// One level of the command path. spec and matches are borrowed; matches is null in the frames
// help_subcommand() makes, which are used only to print help.
struct Frame {
  const CommandSpec* spec;
  Matches* matches;
  std::string path;
  std::size_t next_positional = 0;
  // Lets finish() tell a bare command, which gets help, from one with input but no subcommand,
  // which gets an error.
  bool given = false;
};

// Pairs an argument with the frame that declares it, so a global typed after a subcommand is
// stored with its declaring command.
struct Visible {
  const Arg* arg;
  Frame* owner;
};

class Parser {
 public:
  Parser(const CommandSpec& root, std::span<const std::string> args, const Lookup& env)
      : root_(root), args_(args), env_(env) {}

  std::variant<Matches, Exit> run() {
    Matches root_matches;
    root_matches.spec = &root_;
    frames_.reserve(8);
    frames_.push_back({&root_, &root_matches, std::string(root_.name)});
    if (auto exit = walk()) return std::move(*exit);
    if (auto exit = finish()) return std::move(*exit);
    return root_matches;
  }

 private:
  Frame& current() { return frames_.back(); }

  // The usage line describes the innermost frame, so a caller reporting on an outer command must
  // trim frames_ first.
  Exit usage_error(const std::string& message) {
    const Frame& f = frames_.back();
    return Exit{2, false,
                fmt::format("error: {}\n\nUsage: {}\n\nFor more information, try '--help'.\n", message,
                            usage_line(*f.spec, f.path))};
  }

  std::vector<const Arg*> globals_above() const {
    std::vector<const Arg*> out;
    for (std::size_t i = 0; i + 1 < frames_.size(); ++i)
      for (const Arg& arg : frames_[i].spec->args)
        if (arg.global) out.push_back(&arg);
    return out;
  }

  // f must be an element of frames_: the loop stops at its address, leaving just the globals
  // inherited from outer commands. Help that was asked for exits 0 on stdout; help shown for want
  // of a subcommand exits 2.
  Exit help(const Frame& f, bool requested) {
    std::vector<const Arg*> globals;
    for (const Frame& g : frames_) {
      if (&g == &f) break;
      for (const Arg& arg : g.spec->args)
        if (arg.global) globals.push_back(&arg);
    }
    return Exit{requested ? 0 : 2, requested, help_text(*f.spec, f.path, globals)};
  }

  // The current command's own options win, then globals of the nearest outer command. With frames
  // velmora, apps, issue, `--workspace` is not found on issue, so the second loop starts at index
  // 1 and finds it on apps.
  std::optional<Visible> find_option(std::string_view name) {
    for (const Arg& arg : current().spec->args)
      if (!arg.positional() && arg.long_name == name) return Visible{&arg, &current()};
    for (std::size_t i = frames_.size() - 1; i-- > 0;)
      for (const Arg& arg : frames_[i].spec->args)
        if (arg.global && arg.long_name == name) return Visible{&arg, &frames_[i]};
    return std::nullopt;
  }

  std::optional<Exit> check_value(const Arg& arg, const std::string& value) {
    switch (arg.kind) {
      case Kind::Flag:
      case Kind::Text:
        return std::nullopt;
      case Kind::Path:
        if (value.empty())
          return usage_error(fmt::format("a value is required for '{}' but none was supplied", display(arg)));
        return std::nullopt;
      case Kind::Number: {
        // from_chars on an empty string stops at its end with n still 0, so the end test alone
        // would let it through.
        const bool digits = !value.empty() && std::all_of(value.begin(), value.end(),
                                                          [](char c) { return c >= '0' && c <= '9'; });
        std::uint64_t n = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        std::string reason;
        if (!digits || end != value.data() + value.size()) {
          reason = value.empty() ? "cannot parse integer from empty string" : "invalid digit found in string";
        } else if (ec == std::errc::result_out_of_range || n > arg.max || n < arg.min) {
          // On overflow from_chars still consumes all the digits, so 18446744073709551616 ends
          // here as out of range rather than as a bad digit.
          reason = fmt::format("{} is not in {}..={}", value, arg.min, arg.max);
        }
        if (reason.empty()) return std::nullopt;
        return usage_error(fmt::format("invalid value '{}' for '{}': {}", value, display(arg), reason));
      }
      case Kind::Choice: {
        for (const Choice& c : arg.choices)
          if (c.value == value) return std::nullopt;
        std::string accepted;
        for (const Choice& c : arg.choices) accepted += fmt::format("{}{}", accepted.empty() ? "" : ", ", c.value);
        return usage_error(
            fmt::format("invalid value '{}' for '{}'\n  [possible values: {}]", value, display(arg), accepted));
      }
    }
    return std::nullopt;
  }

  // Checks the value before touching the map, because operator[] creates the entry and has() would
  // then count it as given.
  std::optional<Exit> store(const Visible& v, std::string value) {
    if (auto bad = check_value(*v.arg, value)) return bad;
    auto& slot = v.owner->matches->values[std::string(v.arg->id)];
    if (!slot.empty() && !v.arg->multiple)
      return usage_error(fmt::format("the argument '{}' cannot be used multiple times", display(*v.arg)));
    slot.push_back(std::move(value));
    v.owner->given = true;
    current().given = true;
    return std::nullopt;
  }

  std::optional<Exit> long_option(std::string_view token, std::size_t& i) {
    std::string_view name = token.substr(2);
    std::optional<std::string> inline_value;
    if (auto eq = name.find('='); eq != std::string_view::npos) {
      inline_value = std::string(name.substr(eq + 1));
      name = name.substr(0, eq);
    }
    if (name == "help" && !inline_value) return help(current(), true);
    if (name == "version" && !inline_value && !current().spec->version.empty() && frames_.size() == 1)
      return Exit{0, true, fmt::format("{} {}\n", root_.name, root_.version)};
    const auto found = find_option(name);
    if (!found) return usage_error(fmt::format("unexpected argument '{}' found", token));
    const Arg& arg = *found->arg;
    if (!arg.takes_value()) {
      if (inline_value)
        return usage_error(
            fmt::format("unexpected value '{}' for '{}' found; no more were expected", *inline_value, display(arg)));
      return store(*found, "true");
    }
    if (inline_value) return store(*found, std::move(*inline_value));
    // A lone "-" counts as a value, but other tokens starting with a dash do not; `--keyword=-x`
    // is the way to pass one.
    const bool next_is_value = i + 1 < args_.size() && (args_[i + 1] == "-" || !args_[i + 1].starts_with('-'));
    if (!next_is_value)
      return usage_error(fmt::format("a value is required for '{}' but none was supplied", display(arg)));
    // Advances walk()'s own index, since i is a reference, so the value is not read again as a
    // positional.
    return store(*found, args_[++i]);
  }

  std::optional<Exit> help_subcommand(std::size_t i) {
    // Works on a copy so that an unknown name is reported with the usage line of the command where
    // `help` was typed.
    std::vector<Frame> chain(frames_);
    for (++i; i < args_.size(); ++i) {
      const auto& subs = chain.back().spec->subcommands;
      auto it = std::find_if(subs.begin(), subs.end(), [&](const CommandSpec& c) { return c.name == args_[i]; });
      if (it == subs.end()) return usage_error(fmt::format("unrecognized subcommand '{}'", args_[i]));
      chain.push_back({&*it, nullptr, fmt::format("{} {}", chain.back().path, it->name)});
    }
    frames_ = std::move(chain);
    return help(frames_.back(), true);
  }

  std::optional<Exit> positional(std::size_t i, bool after_dashes) {
    const std::string& token = args_[i];
    Frame& f = current();
    if (!f.spec->subcommands.empty() && !f.matches->subcommand) {
      if (after_dashes) return usage_error(fmt::format("unexpected argument '{}' found", token));
      if (token == "help") return help_subcommand(i);
      const auto& subs = f.spec->subcommands;
      auto it = std::find_if(subs.begin(), subs.end(), [&](const CommandSpec& c) { return c.name == token; });
      if (it == subs.end()) return usage_error(fmt::format("unrecognized subcommand '{}'", token));
      f.given = true;
      f.matches->subcommand_name = token;
      // The child sits on the heap, so pointers to it survive the move of the root Matches out of
      // run().
      f.matches->subcommand = std::make_unique<Matches>();
      f.matches->subcommand->spec = &*it;
      Matches* child = f.matches->subcommand.get();
      // The path is built before the push; f may dangle once frames_ grows, so nothing uses it
      // afterwards.
      frames_.push_back({&*it, child, fmt::format("{} {}", f.path, token)});
      return std::nullopt;
    }
    const auto& args = f.spec->args;
    while (f.next_positional < args.size() && !args[f.next_positional].positional()) ++f.next_positional;
    if (f.next_positional == args.size()) return usage_error(fmt::format("unexpected argument '{}' found", token));
    const Arg& arg = args[f.next_positional];
    // A multiple argument keeps its index and takes the remaining words: `ask what is new` stores
    // three values under "question".
    if (!arg.multiple) ++f.next_positional;
    if (auto bad = check_value(arg, token)) return bad;
    f.matches->values[std::string(arg.id)].push_back(token);
    f.given = true;
    return std::nullopt;
  }

  std::optional<Exit> walk() {
    bool after_dashes = false;
    for (std::size_t i = 0; i < args_.size(); ++i) {
      const std::string& token = args_[i];
      std::optional<Exit> exit;
      if (!after_dashes && token == "--") {
        after_dashes = true;
        continue;
      } else if (!after_dashes && token.starts_with("--")) {
        exit = long_option(token, i);
      } else if (!after_dashes && token.starts_with('-') && token.size() > 1) {
        // Only -h and -V exist as short options. A lone "-" is too short for this branch and
        // passes on as a positional.
        if (token == "-h") return help(current(), true);
        if (token == "-V" && frames_.size() == 1 && !root_.version.empty())
          return Exit{0, true, fmt::format("{} {}\n", root_.name, root_.version)};
        exit = usage_error(fmt::format("unexpected argument '{}' found", token));
      } else {
        exit = positional(i, after_dashes);
      }
      if (exit) return exit;
    }
    return std::nullopt;
  }

  // Runs after the last token. Environment values come first because they can satisfy required
  // arguments and take part in conflicts.
  std::optional<Exit> finish() {
    // Values from the environment count as given, defaults do not.
    bool any_global = false;
    for (Frame& f : frames_) {
      for (const Arg& arg : f.spec->args) {
        if (arg.env.empty() || f.matches->has(arg.id)) continue;
        if (auto value = env_(arg.env)) {
          f.matches->values[std::string(arg.id)].push_back(*value);
          f.given = true;
        }
      }
      // Covers `velmora --json logs`, where the flag marked just the root frame as given; without
      // this the user would get help instead of an error.
      for (const Arg& arg : f.spec->args)
        if (arg.global && f.matches->has(arg.id)) any_global = true;
    }
    Frame& last = current();
    if (!last.spec->subcommands.empty() && !last.matches->subcommand) {
      if (!last.given && !any_global) return help(last, false);
      return usage_error(fmt::format("'{}' requires a subcommand but one was not provided", last.path));
    }
    for (Frame& f : frames_) {
      for (const Arg& arg : f.spec->args) {
        if (arg.required && !f.matches->has(arg.id)) {
          // Drops the inner frames so the usage line shows the command that lacks the argument.
          frames_.resize(static_cast<std::size_t>(&f - frames_.data()) + 1);
          return usage_error(
              fmt::format("the following required arguments were not provided:\n  {}", display(arg)));
        }
        if (!f.matches->has(arg.id)) continue;
        // Looks within one command, and either side may declare the conflict: `sources --projects
        // --limit 5` fails because `--projects` lists limit.
        for (std::string_view other : arg.conflicts_with) {
          auto it = std::find_if(f.spec->args.begin(), f.spec->args.end(),
                                 [&](const Arg& a) { return a.id == other; });
          if (it != f.spec->args.end() && f.matches->has(other))
            return usage_error(
                fmt::format("the argument '{}' cannot be used with '{}'", display(arg), display(*it)));
        }
      }
    }
    return std::nullopt;
  }

  const CommandSpec& root_;
  std::span<const std::string> args_;
  const Lookup& env_;
  std::vector<Frame> frames_;
};

}  // namespace

// The result keeps spec pointers into root, which must therefore outlive it; the argument strings
// are copied.
std::variant<Matches, Exit> parse(const CommandSpec& root, std::span<const std::string> args, const Lookup& env) {
  return Parser(root, args, env).run();
}

}  // namespace velmora::cmdline
