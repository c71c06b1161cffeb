#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Repository facts from git, cached for one command run.
namespace velmora::logs::route {

// A checkout's usable remote: the host in ASCII lower case and the first path piece.
struct Remote {
  std::string host;
  std::string owner;
  friend bool operator==(const Remote&, const Remote&) = default;
};

// The facts of one checkout.
struct Repo {
  std::string top;   // the top-level folder as git prints it, or a `hivemoor://` root
  std::string name;  // its last non-empty "/" piece, or `top` when it has none
  std::variant<Remote, std::string> remote;  // the remote, or why there is none

  friend bool operator==(const Repo&, const Repo&) = default;
};

// A repository lookup's answer: the facts, or why the folder has none.
using RepoAnswer = std::variant<Repo, std::string>;

// The per-run cache: each folder is asked of git once, each checkout's remote once.
// Safe to share between threads.
class Repos {
 public:
  // The facts of the checkout that holds `folder`, or "{} is not a readable git checkout".
  RepoAnswer of(std::string_view folder);

 private:
  // Held while git is asked too, so that two threads never ask about one folder twice.
  std::mutex mutex_;
  std::map<std::string, RepoAnswer, std::less<>> by_dir_;
  std::map<std::string, Repo, std::less<>> by_top_;
};

// The last non-empty "/" piece of a top-level folder, or the whole text when none.
std::string repo_name(std::string_view top);

// The remote of a top-level folder, or the reason it has no usable one.
std::variant<Remote, std::string> remote_of(std::string_view top);

// Host and owner of a remote URL (scp-like or with "://"), or nothing when not recognised.
std::optional<Remote> parse_remote_url(std::string_view url);

// The git checkouts nested one to three levels below a folder (at most 200).
std::vector<std::string> nested_checkouts(std::string_view root);

}  // namespace velmora::logs::route
