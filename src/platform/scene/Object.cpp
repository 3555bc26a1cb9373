/*
 * Gives each new object the next id and the life token that Ref<T> watches.
 */
#include "platform/scene/Object.h"

#include <atomic>

namespace Engine {
namespace {
std::atomic<uint64_t> nextInstanceId{1};
}

Object::Object() : _instanceId(nextInstanceId++), _life(std::make_shared<char>(0)) {}

Object::~Object() = default;

} // namespace Engine
