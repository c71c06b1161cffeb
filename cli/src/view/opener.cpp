#include "view/opener.hpp"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fmt/format.h>
#include <velmora_proc/spawn.hpp>
#include <velmora_proc/unique_fd.hpp>

#include "auth/scrub.hpp"
#include "fs/replace_file.hpp"

namespace velmora::view {
namespace {

// Long enough for a browser that has to start first to read the file.
constexpr std::chrono::seconds kKeepRedirectFile{60};

// The URL holds only the loopback address, a port and hexadecimal digits, so it needs no
// escaping inside the attribute and the script string.
std::string redirect_page(std::string_view url) {
  return fmt::format(
      "<!doctype html>\n<meta charset=\"utf-8\">\n<meta http-equiv=\"refresh\" content=\"0; url={0}\">\n"
      "<title>Velmora view</title>\n<script>location.replace(\"{0}\")</script>\n<a href=\"{0}\">{0}</a>\n",
      url);
}

// A new file readable only by the user, holding the redirect page; its path or nothing.
std::optional<std::string> write_redirect_file(std::string_view url) {
  std::error_code ignored;
  std::string pattern = (std::filesystem::temp_directory_path(ignored) / "velmora-view-XXXXXX.html").string();
  const proc::UniqueFd file(::mkostemps(pattern.data(), 5, O_CLOEXEC));
  if (!file) return std::nullopt;
  if (::fchmod(file.get(), 0600) != 0 || !fs::write_all(file.get(), redirect_page(url))) {
    ::unlink(pattern.c_str());
    return std::nullopt;
  }
  return pattern;
}

// Reaps the opener so it leaves no zombie, and removes the file after a while.
void clean_up_later(pid_t opener, std::string file) {
  std::thread([opener, file = std::move(file)] {
    const auto removal = std::chrono::steady_clock::now() + kKeepRedirectFile;
    int status = 0;
    while (::waitpid(opener, &status, 0) < 0 && errno == EINTR) {
    }
    std::this_thread::sleep_until(removal);
    ::unlink(file.c_str());
  }).detach();
}

}  // namespace

bool open_browser(std::string_view url) {
  auto file = write_redirect_file(url);
  if (!file) return false;
  const auto opener = proc::spawn({"xdg-open", *file}, auth::scrub_inherited_tokens());
  if (!opener) {
    ::unlink(file->c_str());
    return false;
  }
  try {
    clean_up_later(*opener, std::move(*file));
  } catch (const std::system_error&) {
    // Without a helper thread the file stays until the system's temporary folder is cleaned.
  }
  return true;
}

}  // namespace velmora::view
