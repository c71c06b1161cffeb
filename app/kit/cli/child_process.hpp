#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <condition_variable>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>

#include "kit/cli/cli_environment.hpp"

// One started child with its standard output and error drained on helper threads and
// its end awaited on another. Standard input is the null device; SIGPIPE is back to its
// default in the child; only the given environment is passed.
namespace velmora::kit::cli {

struct ChildCallbacks {
  // A chunk of pipe 0 (standard output) or 1 (standard error); an empty chunk is end of file.
  std::function<void(int pipe, const QByteArray& chunk)> onChunk;
  // The exit status, or the signal's number for a child a signal ended.
  std::function<void(int status)> onExit;
};

// Whether the child leads a process group of its own, so that stopping it reaches what it started.
enum class ChildGroup { Inherited, Own };

class ChildProcess : public std::enable_shared_from_this<ChildProcess> {
 public:
  // The system's reason when the child cannot be started; no callback comes then.
  static std::expected<std::shared_ptr<ChildProcess>, QString> start(const QString& program,
                                                                     const QStringList& arguments,
                                                                     const Environment& environment,
                                                                     const QString& workingFolder,
                                                                     ChildCallbacks callbacks,
                                                                     ChildGroup group = ChildGroup::Inherited);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool isRunning() const;
  // SIGTERM (to its whole group when it leads one) while the child has not been reaped; nothing afterwards.
  void terminate();

 private:
  ChildProcess() = default;
  void awaitExit(ChildCallbacks callbacks);

  mutable std::mutex lock_;
  pid_t pid_ = -1;
  bool exited_ = false;
  bool leadsGroup_ = false;
};

}  // namespace velmora::kit::cli
