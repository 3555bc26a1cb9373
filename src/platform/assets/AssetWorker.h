#pragma once
// The one background thread that does the asset loader's file and network work, a job at a
// time in the order queued. A job never touches main-thread state: it returns the step that
// finishes it, and the worker posts that step to the main thread.
#include "platform/assets/HttpClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Engine::Assets {

class AssetWorker {
public:
    using MainThreadStep = std::function<void()>;
    struct Job {
        std::function<MainThreadStep(HttpClient&)> Run; // on the worker thread
        std::function<MainThreadStep()> Dropped;         // when Stop discards it before it ran
    };

    AssetWorker() = default;
    ~AssetWorker(); // Stop(false)
    AssetWorker(const AssetWorker&) = delete;
    AssetWorker& operator=(const AssetWorker&) = delete;

    // Starts the thread on first use (and again after Stop).
    void Enqueue(Job job);

    // Waits until no job is queued or running, at most `budget`. True when idle.
    bool WaitIdle(std::chrono::steady_clock::duration budget);

    // Aborts the running job, drops the queued ones and joins the thread. With `postResults`
    // the aborted and dropped jobs still post their steps, so their requests fail visibly;
    // without it nothing more reaches the main thread (process exit).
    void Stop(bool postResults);

private:
    void RunLoop();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    bool _running = false; // a job is between being taken and having posted its step
    std::deque<Job> _queue;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _discardResults{false};
};

} // namespace Engine::Assets
