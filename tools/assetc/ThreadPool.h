#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace assetc {

// A fixed set of worker threads over one queue. A thread that waits for a group of tasks
// runs queued tasks meanwhile (TaskGroup::wait), so tasks may spawn and wait for
// sub-tasks without starving the pool.
class ThreadPool {
public:
  explicit ThreadPool(unsigned threads);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void submit(std::function<void()> task);
  // Runs one queued task in the calling thread; false when the queue was empty.
  bool runOne();
  unsigned threadCount() const { return static_cast<unsigned>(workers_.size()); }

private:
  void workerLoop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
};

}  // namespace assetc
