#pragma once
// Background threads for the asset loader. The loader's file and network work runs on one
// thread, a job at a time in the order queued; decoding runs on a second worker with a few
// threads, so the tracks a stage asks for decode side by side. A job never touches main-thread
// state: it returns the step that finishes it, and the worker posts that step to the main
// thread (a job with nothing to post returns an empty step).
#include "platform/assets/HttpClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine::Assets {

class AssetWorker {
public:
    using MainThreadStep = std::function<void()>;
    struct Job {
        std::function<MainThreadStep(HttpClient&)> Run; // on the worker thread
        std::function<MainThreadStep()> Dropped;         // when Stop discards it before it ran
    };

    explicit AssetWorker(int threads = 1) : _threadCount(threads < 1 ? 1 : threads) {}
    ~AssetWorker(); // Stop(false)
    AssetWorker(const AssetWorker&) = delete;
    AssetWorker& operator=(const AssetWorker&) = delete;

    // Starts the threads on first use (and again after Stop).
    void Enqueue(Job job);

    // Waits until no job is queued or running, at most `budget`. True when idle.
    bool WaitIdle(std::chrono::steady_clock::duration budget);

    // Aborts the running job, drops the queued ones and joins the thread. With `postResults`
    // the aborted and dropped jobs still post their steps, so their requests fail visibly;
    // without it nothing more reaches the main thread (process exit).
    void Stop(bool postResults);
    // Stop has been called and has not returned yet: a job still running should give up.
    bool Stopping() const { return _stop.load(); }

private:
    void RunLoop();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    int _threadCount;
    int _running = 0; // jobs between being taken and having posted their step
    std::deque<Job> _queue;
    std::vector<std::thread> _threads;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _discardResults{false};
};

} // namespace Engine::Assets
