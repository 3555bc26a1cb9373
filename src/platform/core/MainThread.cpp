#include "platform/core/MainThread.h"

#include <mutex>
#include <vector>

namespace Engine::MainThread {
namespace {

std::mutex& QueueMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::function<void()>>& Queue()
{
    static std::vector<std::function<void()>> queue;
    return queue;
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
