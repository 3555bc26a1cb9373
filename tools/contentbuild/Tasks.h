#pragma once
// A small work pool for the content build. Tasks may start further tasks and wait for them: a
// waiting thread runs queued tasks meanwhile, so nesting never starves the pool.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ZP::Tools {

class TaskPool {
public:
    explicit TaskPool(unsigned threads);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // A set of tasks to wait for together.
    class Group {
    public:
        explicit Group(TaskPool& pool) : _pool(pool) {}
        ~Group() { Wait(); }
        void Run(std::function<void()> task);
        void Wait();

    private:
        TaskPool& _pool;
        std::shared_ptr<std::atomic<int>> _pending = std::make_shared<std::atomic<int>>(0);
    };

    unsigned Threads() const { return static_cast<unsigned>(_workers.size()) + 1; }

private:
    struct Item {
        std::function<void()> Work;
        std::shared_ptr<std::atomic<int>> Pending;
    };
    bool RunOne();
    void Worker();

    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Item> _queue;
    bool _stopping = false;
    std::vector<std::thread> _workers;
};

} // namespace ZP::Tools
