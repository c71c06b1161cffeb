/*
 * Makes run tokens and compares them. read_run_token fills a 32-byte buffer from the system random
 * source and hands it to new_run_token, which writes it out in hex; a failure on the way is
 * returned as an error, so no partly filled token gets out.
 */
#include "view/token.hpp"

#include <array>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>
#include <velmora_proc/unique_fd.hpp>

namespace velmora::view {
namespace {

std::unexpected<CliError> random_failure(int error) {
  return err(fmt::format("could not read the system random source: {}", std::generic_category().message(error)));
}

}  // namespace

std::string new_run_token(std::span<const std::uint8_t, kRunTokenBytes> bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  token.reserve(2 * bytes.size());
  for (const std::uint8_t byte : bytes) {
    // High half first: 0x1f becomes "1f".
    token += kDigits[byte >> 4];
    token += kDigits[byte & 0xf];
  }
  return token;
}

Result<std::string> read_run_token() {
  const proc::UniqueFd source(::open("/dev/urandom", O_RDONLY | O_CLOEXEC));
  if (!source) return random_failure(errno);
  std::array<std::uint8_t, kRunTokenBytes> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t n = ::read(source.get(), bytes.data() + filled, bytes.size() - filled);
    // A signal may interrupt the read before any byte arrives; that is no failure, so the read is
    // repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return random_failure(errno);
    // End of file does not set errno, so EIO stands in for it; reading on would never fill the
    // buffer.
    if (n == 0) return random_failure(EIO);
    filled += static_cast<std::size_t>(n);
  }
  return new_run_token(bytes);
}

bool same_token(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  // There is no early exit: differing bits pile up and are judged once, after the last character.
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace velmora::view
