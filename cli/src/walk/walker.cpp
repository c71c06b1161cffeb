/*
 * Walks a folder tree depth first, in name order, and reports the entries that the overrides, the
 * ignore files and the hidden-name rule leave in. run loads the rules from outside the tree and
 * the root's own frame before visit starts. visit pushes a frame on entering a folder and pops it
 * on leaving, so frames_ holds the chain from the root to the current folder, and skipped reads
 * that chain for each entry. A skipped folder is not entered, so no rule inside it can bring a
 * file back.
 */
#include "walk/walker.hpp"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "fs/read_file.hpp"
#include "text/utf8.hpp"

namespace velmora::walk {
namespace {

namespace stdfs = std::filesystem;

// The ignore files of one folder, and whether the folder is a repository's top.
struct Frame {
  stdfs::path dir;
  IgnoreRules dot_ignore;
  IgnoreRules git_ignore;
  IgnoreRules git_exclude;
  bool has_git = false;
};

// "a/b" of `path` below `base`, or nothing when it does not lie below.
std::optional<std::string> relative_to(const stdfs::path& path, const stdfs::path& base) {
  // The added slash keeps "/a/bc" from counting as below "/a/b"; a base of "/" already ends in
  // one. This compares text only, so both paths must be written the same way, both relative or
  // both absolute.
  const std::string p = path.native();
  std::string b = base.native();
  if (!b.ends_with('/')) b += '/';
  if (!p.starts_with(b)) return std::nullopt;
  return p.substr(b.size());
}

// The state of one walk. It keeps references to the options and the callbacks, so these must
// outlive it; walk() builds it as a temporary and runs it at once.
class Walk {
 public:
  Walk(const Options& options, const std::function<void(const Entry&)>& on_entry,
       const std::function<void(const Error&)>& on_error)
      : options_(options), on_entry_(on_entry), on_error_(on_error) {}

  void run(const stdfs::path& root) {
    root_ = root;
    if (options_.git_global) load_global();
    if (options_.parents) load_parents();
    frames_.push_back(load_frame(root, Error::Where::IgnoreFileInside));
    visit(root, 1);
  }

 private:
  void report(Error::Where where, const stdfs::path& path, std::string message) {
    on_error_({where, path, std::move(message)});
  }

  IgnoreRules load_rules(const stdfs::path& file, Error::Where where) {
    auto text = fs::read_file(file);
    if (!text) {
      // A missing file is the normal case and is not reported. The second error arises when the
      // path leads through something that is no folder, such as a `.git` that is a plain file.
      if (text.error() != std::errc::no_such_file_or_directory && text.error() != std::errc::not_a_directory) {
        report(where, file, text.error().message());
      }
      return {};
    }
    std::vector<std::string> problems;
    auto rules = IgnoreRules::parse(*text, &problems);
    for (auto& problem : problems) report(where, file, std::move(problem));
    return rules;
  }

  // The `.git/info/exclude` of a repository top, also for a `.git` file pointing elsewhere.
  stdfs::path exclude_file(const stdfs::path& dir) {
    const stdfs::path dot_git = dir / ".git";
    std::error_code ec;
    if (stdfs::is_regular_file(dot_git, ec)) {
      auto text = fs::read_file(dot_git);
      if (text && text->starts_with("gitdir:")) {
        stdfs::path target(std::string(utf8::trim(std::string_view(*text).substr(7))));
        // A relative target counts from the folder that holds the `.git` file: "gitdir: ../r/g" in
        // /w/t gives /w/t/../r/g/info/exclude.
        return (target.is_absolute() ? target : dir / target) / "info" / "exclude";
      }
    }
    return dot_git / "info" / "exclude";
  }

  Frame load_frame(const stdfs::path& dir, Error::Where where) {
    Frame frame{.dir = dir};
    std::error_code ec;
    frame.has_git = stdfs::exists(dir / ".git", ec);
    if (options_.dot_ignore) frame.dot_ignore = load_rules(dir / ".ignore", where);
    if (options_.git_ignore) frame.git_ignore = load_rules(dir / ".gitignore", where);
    if (options_.git_exclude && frame.has_git) frame.git_exclude = load_rules(exclude_file(dir), where);
    return frame;
  }

  void load_global() {
    if (auto path = global_git_ignore_path()) global_ = load_rules(*path, Error::Where::IgnoreFileAbove);
  }

  void load_parents() {
    // A relative root below a current folder that is gone has no folders above it to
    // read; the walk then reports the root itself as not listable.
    std::error_code ec;
    const stdfs::path root = stdfs::absolute(root_, ec);
    if (ec) return;
    std::vector<stdfs::path> parents;
    for (stdfs::path dir = root.parent_path();; dir = dir.parent_path()) {
      parents.push_back(dir);
      // The parent of "/" is "/" itself, which ends the climb.
      if (dir == dir.parent_path()) break;
    }
    // Nearest first, like the folders inside the walk.
    for (const auto& dir : parents) above_.push_back(load_frame(dir, Error::Where::IgnoreFileAbove));
  }

  // The ignore files' verdict: the deepest folder's file decides per source; sources in
  // the order .ignore, .gitignore, exclude, global; no .gitignore above a repository top.
  Verdict ignore_verdict(const stdfs::path& path, bool is_dir) const {
    // Each holds the first verdict of its source, nearest folder first. The sources are ranked
    // only after the frames have been read, so a .ignore verdict from a far folder beats a
    // .gitignore verdict from a near one.
    Verdict dot = Verdict::None, git = Verdict::None, exclude = Verdict::None;
    bool saw_git = false;
    auto consult = [&](const Frame& frame, const stdfs::path& absolute_path) {
      // A frame without rules can still be a repository top, which shuts out the git rules of the
      // folders above it.
      if (frame.dot_ignore.empty() && frame.git_ignore.empty() && frame.git_exclude.empty()) {
        saw_git = saw_git || frame.has_git;
        return;
      }
      const auto relative = relative_to(absolute_path, frame.dir);
      if (!relative) return;
      if (dot == Verdict::None) dot = frame.dot_ignore.match(*relative, is_dir);
      if (!saw_git && git == Verdict::None) git = frame.git_ignore.match(*relative, is_dir);
      if (!saw_git && exclude == Verdict::None) exclude = frame.git_exclude.match(*relative, is_dir);
      // Set only after the matches, so that the .gitignore and exclude file of the repository top
      // itself still count.
      saw_git = saw_git || frame.has_git;
    };
    // Deepest folder first. These frames are written like the root, so the path is used as it is;
    // the frames in above_ hold absolute folders and need an absolute path.
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) consult(*it, path);
    std::error_code ec;
    if (const stdfs::path absolute_path = stdfs::absolute(path, ec); !above_.empty() && !ec) {
      for (const auto& frame : above_) consult(frame, absolute_path);
    }
    for (Verdict v : {dot, git, exclude}) {
      if (v != Verdict::None) return v;
    }
    if (const auto relative = relative_to(path, root_)) return global_.match(*relative, is_dir);
    return Verdict::None;
  }

  // The first source with a verdict of either kind settles it: overrides, then ignore files, then
  // the leading dot. A ".env" whitelisted by an ignore file is therefore reported even when hidden
  // names are left out.
  bool skipped(const stdfs::path& path, bool is_dir) const {
    const auto relative = relative_to(path, root_).value_or(path.filename().string());
    const Verdict forced = options_.overrides.match(relative, is_dir);
    if (forced != Verdict::None) return forced == Verdict::Ignore;
    const Verdict ignored = ignore_verdict(path, is_dir);
    if (ignored != Verdict::None) return ignored == Verdict::Ignore;
    return !options_.hidden && path.filename().native().starts_with('.');
  }

  void visit(const stdfs::path& dir, std::size_t depth) {
    // Entries directly in the root have depth 1. A limit of 0 thus reports nothing, and a limit of
    // 1 reports the subfolders but not what is in them.
    if (options_.max_depth && depth > *options_.max_depth) return;
    std::error_code ec;
    stdfs::directory_iterator it(dir, ec);
    if (ec) {
      report(Error::Where::Folder, dir, ec.message());
      return;
    }
    // The entries are gathered before any is handled so that they can be sorted; the order in
    // which a directory lists them is unspecified.
    std::vector<stdfs::directory_entry> entries;
    for (; it != stdfs::directory_iterator(); it.increment(ec)) {
      if (ec) {
        report(Error::Where::Folder, dir, ec.message());
        break;
      }
      entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    for (const auto& entry : entries) {
      std::error_code kind_ec;
      // Links are not followed: a link to a folder is a Symlink, which is reported but not
      // entered, so it cannot lead the walk in a circle. Patterns for folders only do not match it
      // either.
      const auto type = entry.symlink_status(kind_ec).type();
      // An entry whose type cannot be read is passed over without a report.
      if (kind_ec) continue;
      const Kind kind = type == stdfs::file_type::regular     ? Kind::File
                        : type == stdfs::file_type::directory ? Kind::Dir
                        : type == stdfs::file_type::symlink   ? Kind::Symlink
                                                              : Kind::Other;
      if (skipped(entry.path(), kind == Kind::Dir)) continue;
      on_entry_({entry.path(), depth, kind});
      if (kind == Kind::Dir) {
        frames_.push_back(load_frame(entry.path(), Error::Where::IgnoreFileInside));
        visit(entry.path(), depth + 1);
        frames_.pop_back();
      }
    }
  }

  const Options& options_;
  const std::function<void(const Entry&)>& on_entry_;
  const std::function<void(const Error&)>& on_error_;
  stdfs::path root_;
  std::vector<Frame> frames_;  // the root's frame first, the current folder's last
  std::vector<Frame> above_;   // the root's parent first
  IgnoreRules global_;
};

// An empty variable counts as unset.
std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// core.excludesFile from one git configuration file, when it sets it.
std::optional<std::string> excludes_file_setting(const stdfs::path& config) {
  // Goes line by line, remembering whether the latest section header was core. Section and key
  // names are compared in lower case, and a later setting replaces an earlier one.
  auto text = fs::read_file(config);
  if (!text) return std::nullopt;
  std::optional<std::string> found;
  bool in_core = false;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    std::string_view line = utf8::trim(rest.substr(0, end));
    rest.remove_prefix(end == rest.npos ? rest.size() : end + 1);
    if (line.starts_with('[')) {
      // "[core]" gives "core". A header with a subsection keeps it in the text, so it does not
      // compare equal and its keys are passed over.
      std::string section(line.substr(1, line.find(']') - 1));
      std::transform(section.begin(), section.end(), section.begin(), [](unsigned char c) { return std::tolower(c); });
      in_core = utf8::trim(section) == "core";
      continue;
    }
    const auto equals = line.find('=');
    if (!in_core || equals == line.npos) continue;
    std::string key(utf8::trim(line.substr(0, equals)));
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    if (key != "excludesfile") continue;
    std::string value(utf8::trim(line.substr(equals + 1)));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    found = value;
  }
  return found;
}

}  // namespace

// "*.md" is stored as "!*.md" and answers Whitelist; "!*.md" is stored as "*.md" and answers
// Ignore. As in an ignore file, the last matching glob wins, so the order of the calls matters.
std::optional<std::string> Overrides::add(std::string_view glob) {
  if (!glob.starts_with('!')) has_include_ = true;
  // Stored inverted: a plain glob is a "keep" rule, a "!" glob a "leave out" rule.
  const std::string line = glob.starts_with('!') ? std::string(glob.substr(1)) : "!" + std::string(glob);
  return rules_.add(line, Glob::Syntax::Braces);
}

Verdict Overrides::match(std::string_view relative_path, bool is_dir) const {
  if (rules_.empty()) return Verdict::None;
  const Verdict v = rules_.match(relative_path, is_dir);
  // Once a plain glob was given, files that match no glob are left out. Folders get no verdict
  // here, since a wanted file may lie inside: with "*.md" alone, the folder docs must stay open to
  // the walk for docs/a.md to be found.
  if (v == Verdict::None) return has_include_ && !is_dir ? Verdict::Ignore : Verdict::None;
  return v == Verdict::Whitelist ? Verdict::Whitelist : Verdict::Ignore;
}

std::optional<stdfs::path> global_git_ignore_path() {
  const auto home = env("HOME");
  const auto xdg = env("XDG_CONFIG_HOME");
  const std::optional<stdfs::path> xdg_dir =
      xdg ? std::optional<stdfs::path>(*xdg) : home ? std::optional<stdfs::path>(stdfs::path(*home) / ".config") : std::nullopt;
  std::optional<std::string> setting;
  if (xdg_dir) setting = excludes_file_setting(*xdg_dir / "git" / "config");
  if (home) {
    // Read second, so a value in ~/.gitconfig replaces the one from the XDG folder.
    if (auto user = excludes_file_setting(stdfs::path(*home) / ".gitconfig")) setting = user;
  }
  if (setting) {
    if (setting->starts_with("~/") && home) return stdfs::path(*home) / setting->substr(2);
    return stdfs::path(*setting);
  }
  // Used only when neither configuration file names a path.
  if (xdg_dir) return *xdg_dir / "git" / "ignore";
  return std::nullopt;
}

void walk(const stdfs::path& root, const Options& options, const std::function<void(const Entry&)>& on_entry,
          const std::function<void(const Error&)>& on_error) {
  Walk(options, on_entry, on_error).run(root);
}

}  // namespace velmora::walk
