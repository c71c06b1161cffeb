/*
 * Gives a descriptor a single owner that can be moved but not copied, with -1 meaning none.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace velmora::proc {

// One owned file descriptor, closed when dropped.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  // The source is left with -1, so its destructor closes nothing.
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    // Without this check a self-move would close the descriptor and lose it.
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

}  // namespace velmora::proc
