/*
 * Counts a group's unfinished tasks while a shared pool runs them. The waiting thread runs queued
 * tasks itself, possibly those of other groups, so waiting inside a pool task doesn't idle a
 * worker while work is queued.
 */
#include "TaskGroup.h"

#include <chrono>
#include <exception>

#include "BuildError.h"

namespace assetc {

TaskGroup::TaskGroup(ThreadPool& pool, Diagnostics& diagnostics) : pool_(pool), diagnostics_(diagnostics) {}

TaskGroup::~TaskGroup() { wait(); }

void TaskGroup::run(std::function<void()> task) {
  {
    std::lock_guard lock(state_->mutex);
    // Counted before submitting, so a waiter can't see zero while the task is still queued.
    ++state_->pending;
  }
  // The task shares ownership of the state, because the group may be destroyed as soon as the
  // count reaches zero.
  pool_.submit([state = state_, &diag = diagnostics_, task = std::move(task)] {
    try {
      task();
    } catch (const std::exception& e) {
      diag.error(e.what());
    } catch (...) {
      diag.error("unknown failure in a build task");
    }
    std::lock_guard lock(state->mutex);
    if (--state->pending == 0) state->done.notify_all();
  });
}

void TaskGroup::wait() {
  for (;;) {
    {
      std::unique_lock lock(state_->mutex);
      if (state_->pending == 0) return;
    }
    if (pool_.runOne()) continue;
    // Nothing queued: our remaining tasks run on other threads, so sleep until they end.
    std::unique_lock lock(state_->mutex);
    // The timeout makes the loop look at the queue again, as running tasks may submit more work
    // without signalling this condition.
    state_->done.wait_for(lock, std::chrono::milliseconds(2), [this] { return state_->pending == 0; });
  }
}

}  // namespace assetc
