#pragma once

// Sync runs started in the background against a service that can hold an upload back, so a
// test can act while a run waits for the service: signal it, start another, kill its parent.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "support/upload_gate.hpp"
#include "sync_home.hpp"

namespace velmora::testing {

// Starts velmora without waiting for it; its standard output goes to `output`.
inline pid_t spawn_velmora(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                           const std::string& output = "/dev/null") {
  std::vector<std::string> strings = {VELMORA_BIN};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<std::string> pairs;
  for (const auto& [k, v] : env) pairs.push_back(k + "=" + v);
  std::vector<char*> argv, envp;
  for (auto& s : strings) argv.push_back(s.data());
  for (auto& s : pairs) envp.push_back(s.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The run meets signals as a fresh process does, whatever the test process holds or ignores.
    for (const int signal : {SIGTERM, SIGINT}) std::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = ::open("/dev/null", O_WRONLY);
    if (out < 0 || null < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(null, STDERR_FILENO) < 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  return pid;
}

// The gate is a base made before the service and gone after it, so no handler of the
// service waits on it once it is gone.
class HeldUploads : public UploadGate, public SyncHome {
 protected:
  std::atomic<int> seen{0};  // uploads that reached the service

  // A test that stops early lets its held upload go too.
  ~HeldUploads() override { release(); }

  // Waits until `count` uploads have reached the service; false past a generous deadline.
  bool wait_for_uploads(int count) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (seen < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return seen >= count;
  }
  // Starts `--json logs sync`, sends it `signal` once `held` uploads have reached the service,
  // waits for its end and lets the held upload go; the run's wait status.
  int signal_at_upload(int held, int signal, const std::string& output = "/dev/null") {
    const pid_t pid = spawn_velmora({"--api-url", service.url(), "--json", "logs", "sync"}, env(), output);
    EXPECT_GT(pid, 0);
    wait_for_uploads(held);
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    release();
    return status;
  }
};

}  // namespace velmora::testing
