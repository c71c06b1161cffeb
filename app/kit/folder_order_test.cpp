#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The kit's folders from the bottom up. A folder includes only folders below it, so the
// folders run one way and no two include each other: a folder can be read, changed and
// tested knowing only what lies under it.
const std::vector<std::string> kFolderOrder = {
    // Helpers that know nothing of the app, and the app's own announcements and pages.
    "text", "json", "dates", "files", "async", "events", "navigation",
    // What the program and the server hand over, read as records; the look's numbers.
    "cli_records", "design", "markdown",
    // The server's API, then the desktop's seams (a notice's text is scrubbed as the API scrubs).
    "api", "platform",
    // The saved sign-ins and the brain's forwarder, both over the API.
    "accounts", "brain",
    // Running the program with what it needs of the saved sign-ins, and the app's one program.
    "cli", "program",
    // Pages that read the server alone.
    "usage", "ask", "wiki",
    // The sync state and the app's knowledge of synced sessions, and the tray's menu of them.
    "sync", "synced_sessions", "tray",
    // What the pages ask of the sync controller.
    "sync_seam",
    // The job runner, which the sync controller hosts.
    "runner",
    // The tray's sync controller.
    "sync_control",
    // The pages and the window over the sync controller.
    "settings", "this_computer", "agent_sessions", "update", "window",
};

// The QML import test sits beside the library, not in it.
const std::set<std::string> kBesideTheKit = {"qml"};

struct KitInclude {
  std::string file;          // as app/kit/<folder>/…
  std::string folder;        // the including file's folder
  std::string includedPath;  // kit/<folder>/… as written
  std::string included;      // the included file's folder
};

bool isTestCode(const std::string& relative) {
  return relative.ends_with("_test.cpp") || relative.find("/testing/") != std::string::npos;
}

// Every include of another kit folder. Test code may also include any folder's `testing/`
// helpers: the doubles and printers are compiled into the tests only, beside the kit.
std::vector<KitInclude> crossFolderIncludes(const fs::path& kit) {
  static const std::regex include(R"re(^\s*#\s*include\s*"(kit/([^/"]+)/([^"]*))")re");
  std::vector<KitInclude> found;
  for (const auto& entry : fs::recursive_directory_iterator(kit)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".hpp" && extension != ".h")) continue;
    const std::string relative = fs::relative(entry.path(), kit).generic_string();
    const auto slash = relative.find('/');
    if (slash == std::string::npos) continue;
    const std::string folder = relative.substr(0, slash);
    if (kBesideTheKit.contains(folder)) continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
      if (line.find("kit/") == std::string::npos || !std::regex_search(line, match, include) || match[2] == folder) continue;
      if (isTestCode(relative) && match[3].str().starts_with("testing/")) continue;
      found.push_back({"app/kit/" + relative, folder, match[1], match[2]});
    }
  }
  std::ranges::sort(found, {}, [](const KitInclude& i) { return i.file + i.includedPath; });
  return found;
}

std::set<std::string> kitFolders(const fs::path& kit) {
  std::set<std::string> folders;
  for (const auto& entry : fs::directory_iterator(kit)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() && !kBesideTheKit.contains(name)) folders.insert(name);
  }
  return folders;
}

// "a → b → c" when the includes lead from `from` to `to`; empty when they do not.
std::string includeChain(const std::map<std::string, std::set<std::string>>& graph, const std::string& from,
                         const std::string& to) {
  std::map<std::string, std::string> cameFrom{{from, ""}};
  std::deque<std::string> queue{from};
  while (!queue.empty()) {
    const std::string folder = queue.front();
    queue.pop_front();
    if (folder == to) {
      std::string chain = to;
      for (std::string at = cameFrom[to]; !at.empty(); at = cameFrom[at]) chain = at + " → " + chain;
      return chain;
    }
    const auto next = graph.find(folder);
    if (next == graph.end()) continue;
    for (const std::string& included : next->second) {
      if (cameFrom.emplace(included, folder).second) queue.push_back(included);
    }
  }
  return {};
}

const fs::path kKit = VELMORA_KIT_SOURCE_DIR;

TEST(KitFolderOrder, EveryFolderHasOnePlace) {
  const std::set<std::string> folders = kitFolders(kKit);
  std::set<std::string> placed;
  for (const std::string& folder : kFolderOrder) {
    EXPECT_TRUE(placed.insert(folder).second) << folder << " is placed twice in the order";
    EXPECT_TRUE(folders.contains(folder)) << folder << " is in the order but app/kit has no such folder";
  }
  for (const std::string& folder : folders) {
    EXPECT_TRUE(placed.contains(folder)) << "app/kit/" << folder << " has no place in the folder order";
  }
}

TEST(KitFolderOrder, FoldersIncludeOnlyFoldersBelowThem) {
  const auto includes = crossFolderIncludes(kKit);
  ASSERT_FALSE(includes.empty());
  std::map<std::string, std::size_t> place;
  for (std::size_t i = 0; i < kFolderOrder.size(); ++i) place.emplace(kFolderOrder[i], i);
  std::map<std::string, std::set<std::string>> graph;
  for (const KitInclude& i : includes) graph[i.folder].insert(i.included);

  for (const KitInclude& i : includes) {
    const auto from = place.find(i.folder);
    const auto to = place.find(i.included);
    if (from == place.end() || to == place.end() || to->second < from->second) continue;
    const std::string loop = includeChain(graph, i.included, i.folder);
    ADD_FAILURE() << i.file << " includes \"" << i.includedPath << "\": folder " << i.folder
                  << " may not include folder " << i.included << ", which stands above it in the order"
                  << (loop.empty() ? std::string() : ", and it makes a loop: " + i.folder + " → " + loop);
  }
}

}  // namespace
