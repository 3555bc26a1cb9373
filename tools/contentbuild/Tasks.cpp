/*
 * Runs queued tasks on worker threads and on any thread that waits for a Group, with one mutex and
 * one condition variable serving both new work and finished work.
 */
#include "Tasks.h"

#include <algorithm>

namespace ZP::Tools {

TaskPool::TaskPool(unsigned threads)
{
    // The calling thread works too while it waits, so one fewer worker is started.
    for (unsigned i = 1; i < std::max(1u, threads); ++i) _workers.emplace_back([this] { Worker(); });
}

TaskPool::~TaskPool()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _changed.notify_all();
    for (auto& worker : _workers) worker.join();
}

void TaskPool::Group::Run(std::function<void()> task)
{
    // Counted before it is queued, so Wait cannot see zero while the task is still to run.
    _pending->fetch_add(1);
    {
        std::lock_guard lock(_pool._mutex);
        _pool._queue.push_back({std::move(task), _pending});
    }
    _pool._changed.notify_one();
}

void TaskPool::Group::Wait()
{
    while (_pending->load() > 0) {
        if (_pool.RunOne()) continue;
        std::unique_lock lock(_pool._mutex);
        _pool._changed.wait(lock, [&] { return _pending->load() == 0 || !_pool._queue.empty(); });
    }
}

bool TaskPool::RunOne()
{
    Item item;
    {
        std::lock_guard lock(_mutex);
        if (_queue.empty()) return false;
        item = std::move(_queue.front());
        _queue.pop_front();
    }
    // Runs without the lock, so a task may queue more work or wait.
    item.Work();
    {
        std::lock_guard lock(_mutex);
        // Lowered under the lock; otherwise a waiter could check the count, miss the notification
        // and sleep on.
        item.Pending->fetch_sub(1);
    }
    _changed.notify_all();
    return true;
}

void TaskPool::Worker()
{
    while (true) {
        if (RunOne()) continue;
        std::unique_lock lock(_mutex);
        if (_stopping) return;
        _changed.wait(lock, [&] { return _stopping || !_queue.empty(); });
        if (_stopping && _queue.empty()) return;
    }
}

} // namespace ZP::Tools
