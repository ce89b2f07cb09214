#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "Diagnostics.h"
#include "ThreadPool.h"

namespace assetc {

// Tasks started together and waited for together. A task that throws does not stop the
// others: its error is recorded in the diagnostics, so one run reports every bad source.
class TaskGroup {
public:
  TaskGroup(ThreadPool& pool, Diagnostics& diagnostics);
  ~TaskGroup();
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;

  void run(std::function<void()> task);
  void wait();

private:
  struct State {
    std::mutex mutex;
    std::condition_variable done;
    int pending = 0;
  };
  ThreadPool& pool_;
  Diagnostics& diagnostics_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace assetc
