#include "platform/core/MainThread.h"

#include <mutex>
#include <vector>

namespace Engine::MainThread {
namespace {

// Never destroyed: a worker thread may still post while the statics are torn down at exit
// (the asset loader joins its threads from its own static destructor).
std::mutex& QueueMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::vector<std::function<void()>>& Queue()
{
    static auto* queue = new std::vector<std::function<void()>>;
    return *queue;
}

} // namespace

void Post(std::function<void()> callback)
{
    std::lock_guard lock(QueueMutex());
    Queue().push_back(std::move(callback));
}

int Drain()
{
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(QueueMutex());
        ready.swap(Queue());
    }
    for (auto& callback : ready) callback();
    return static_cast<int>(ready.size());
}

} // namespace Engine::MainThread
