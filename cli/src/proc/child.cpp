/*
 * Opens the pipes a launch asks for, spawns the program on one end of each and hands the caller
 * the other. Standard output is always piped, input and error only on request. Each end has an
 * owner from the moment it is made, so an early return leaves none open.
 */
#include "proc/child.hpp"

#include <fcntl.h>

#include "proc/spawn.hpp"

namespace velmora::proc {
namespace {

struct Pipe {
  fs::UniqueFd read;
  fs::UniqueFd write;
};

std::optional<Pipe> make_pipe() {
  int fds[2];
  // Close-on-exec keeps these ends out of other programs the process starts; a stray write end
  // there would hold back end of stream.
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  return Pipe{fs::UniqueFd(fds[0]), fs::UniqueFd(fds[1])};
}

}  // namespace

std::optional<Child> start(const Launch& launch) {
  std::optional<Pipe> input;
  if (launch.input_pipe && !(input = make_pipe())) return std::nullopt;
  auto output = make_pipe();
  if (!output) return std::nullopt;
  std::optional<Pipe> error;
  if (launch.error_pipe && !(error = make_pipe())) return std::nullopt;

  const pid_t pid = spawn(Spawn{.argv = launch.argv,
                                .program = launch.program,
                                .environment = launch.environment,
                                .cwd = launch.cwd,
                                .input = input ? input->read.get() : -1,
                                .output = output->write.get(),
                                .error = error ? error->write.get() : -1});
  if (pid < 0) return std::nullopt;

  Child child;
  child.pid = pid;
  // Directions cross here: the child reads its input, so we keep the write end, and the reverse
  // for output and error.
  if (input) child.input = std::move(input->write);
  child.output = std::move(output->read);
  if (error) child.error = std::move(error->read);
  return child;  // the child's pipe ends close here, so end of stream means the child let go
}

}  // namespace velmora::proc
