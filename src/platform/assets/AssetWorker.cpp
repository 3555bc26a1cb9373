/*
 * Runs queued jobs on background threads and posts the steps they return to the main thread,
 * unless results are being discarded. Enqueue starts the threads when there are none, RunLoop
 * takes jobs from the front of the queue, and Stop joins the threads before it empties what is
 * left. The mutex guards the queue and the running count, while the atomic stop flag is also
 * watched by each thread's HttpClient, so a stop ends a transfer midway.
 */
#include "platform/assets/AssetWorker.h"

#include "platform/core/MainThread.h"

#include <exception>

namespace Engine::Assets {

AssetWorker::~AssetWorker() { Stop(false); }

void AssetWorker::Enqueue(Job job)
{
    std::lock_guard lock(_mutex);
    _queue.push_back(std::move(job));
    if (_threads.empty()) {
        _stop = false;
        _discardResults = false;
        for (int i = 0; i < _threadCount; ++i) _threads.emplace_back([this] { RunLoop(); });
    }
    _wake.notify_one();
}

bool AssetWorker::WaitIdle(std::chrono::steady_clock::duration budget)
{
    std::unique_lock lock(_mutex);
    return _idle.wait_for(lock, budget, [this] { return _queue.empty() && _running == 0; });
}

void AssetWorker::Stop(bool postResults)
{
    std::deque<Job> dropped;
    {
        std::lock_guard lock(_mutex);
        _discardResults = !postResults;
        _stop = true;
        _wake.notify_all();
    }
    for (std::thread& thread : _threads)
        if (thread.joinable()) thread.join();
    _threads.clear();
    {
        std::lock_guard lock(_mutex);
        dropped.swap(_queue);
        _running = 0;
    }
    _idle.notify_all();
    if (!postResults) return;
    for (Job& job : dropped)
        if (job.Dropped) MainThread::Post(job.Dropped());
}

void AssetWorker::RunLoop()
{
    HttpClient http(_stop);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stop.load() || !_queue.empty(); });
            if (_stop) return;
            job = std::move(_queue.front());
            _queue.pop_front();
            // Counted under the same lock as the pop, so WaitIdle cannot find the queue empty and
            // the count at zero while this job is about to run.
            ++_running;
        }
        MainThreadStep step;
        try {
            step = job.Run(http);
        } catch (const std::exception&) {
            // Jobs report their own failures; one that throws anyway is treated as dropped.
            step = job.Dropped ? job.Dropped() : MainThreadStep{};
        }
        // Posted before the count drops, so once WaitIdle returns true the steps of finished jobs
        // are already with the main thread.
        if (step && !_discardResults) MainThread::Post(std::move(step));
        {
            std::lock_guard lock(_mutex);
            --_running;
        }
        _idle.notify_all();
    }
}

} // namespace Engine::Assets
