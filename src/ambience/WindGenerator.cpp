/*
 * Counts frame time up to a randomly drawn wait, drops a gust, then draws the next wait. OnEnable
 * must run before the first Update, since it draws the first wait. SpawnGust neither reads nor
 * changes the timer, so an extra gust can be dropped without disturbing the rhythm.
 */
#include "ambience/WindGenerator.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"

#include <algorithm>
#include <string>

namespace ZP::Ambience {

void WindGenerator::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_wind", _wind);
    r.Field("_insideGenerator", _insideGenerator);
    r.Field("_minWaitTime", _minWaitTime);
    r.Field("_maxWaitTime", _maxWaitTime);
    r.Field("_zone", _zone);
}

void WindGenerator::OnEnable()
{
    _timer = 0.0f;
    DrawWait();
}

void WindGenerator::DrawWait()
{
    // The two limits may be given in either order.
    float shortest = std::min(_minWaitTime, _maxWaitTime);
    float longest = std::max(_minWaitTime, _maxWaitTime);
    if (longest < SHORTEST_WAIT) {
        Engine::Log::Error("WindGenerator \"{}\": waits of {} to {} s; gusts come every {} s instead",
                           GetGameObject().Name(), _minWaitTime, _maxWaitTime, SHORTEST_WAIT);
        // The corrected limits are stored, so the next draw passes the test and the error is not
        // logged after every gust.
        _minWaitTime = _maxWaitTime = SHORTEST_WAIT;
        shortest = longest = SHORTEST_WAIT;
    }
    // Only the lower end may still be too short here: limits of 0 and 3 draw from 0.1 to 3.
    _waitTime = Engine::Random::Range(std::max(shortest, SHORTEST_WAIT), longest);
}

void WindGenerator::Update()
{
    _timer += Engine::Time::DeltaTime();
    if (_timer <= _waitTime) return;
    // The time past the wait counts toward the next one, but never more than a whole wait, so
    // a long stall brings one gust, not a burst.
    const float spent = _waitTime;
    SpawnGust();
    // This overwrites _waitTime, which is why the finished wait was saved first. After a wait of 2
    // s reached at 2.5 s, the new one starts with 0.5 s already counted.
    DrawWait();
    _timer = std::min(_timer - spent, _waitTime);
}

Engine::GameObject* WindGenerator::SpawnGust()
{
    const Engine::GameObject* wind = _wind.Get();
    if (!wind) return nullptr;
    Engine::Transform& generator = GetTransform();
    // Half the zone on each side of the centre: a zone of 24, 5, 2 spreads gusts by up to 12, 2.5
    // and 1.
    const glm::vec3 half = _zone * 0.5f;
    const glm::vec3 offset{Engine::Random::Range(-half.x, half.x), Engine::Random::Range(-half.y, half.y),
                           Engine::Random::Range(-half.z, half.z)};

    Engine::GameObject* holder = Engine::GameObject::Create(HOLDER_NAME);
    holder->GetTransform().SetPosition(generator.Position() + offset);
    if (_insideGenerator) holder->GetTransform().SetParent(&generator, true);
    Engine::GameObject* gust = Engine::Instantiate(*wind, &holder->GetTransform());
    if (gust) {
        gust->GetTransform().SetLocalPosition(glm::vec3(0.0f));
        if (auto* animator = gust->GetComponentInChildren<Engine::Animator>())
            animator->Play(STATE_PREFIX + std::to_string(Engine::Random::Range(0, STATE_COUNT)), -1, 0.0f);
    }
    // The holder is scheduled to go even when no gust could be built, and the returned pointer
    // must not be kept beyond that lifetime.
    Engine::Destroy(holder, HOLDER_LIFETIME);
    return holder;
}

} // namespace ZP::Ambience

ZP_DEFINE_COMPONENT(ZP::Ambience::WindGenerator, "WindGenerator")
