// Sections, in order:
//   TweenBuilder
//   Starting tweens
//   Cancelling and queries
#include "platform/tween/Tween.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

// tweeny's headers use fixed-width integers without including their header.
#include <cstdint>
#include <tweeny/easing.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

namespace Engine {
namespace {

// Frame times are floats summed in doubles; this much short of the end still counts as there.
constexpr double FINISH_SLACK = 1e-6;

// How a tween reads and writes its property.
enum class Drive : uint8_t {
    None, // delayed calls: nothing but the completion
    Value,
    WorldPosition,
    LocalPosition,
    LocalScale,
    WorldRotation,
    LocalRotation,
    // Keeps the starting rotation in From and an angle in degrees in To.x, unlike the two rotation
    // kinds above, which hold quaternions in both.
    RotateAround,
    ColorTarget,
    Accessor,
};

// A tween waiting out its delay is already Running; Started tells the two apart. Finishing lasts
// from the last property write until the completion runs in the same tick, and Dead records stay
// in their list until the sweep at the end of a tick.
enum class State : uint8_t { Running, Finishing, Dead };

// One tween, with its settings and its progress. No elapsed time is accumulated here: Step works
// out the position afresh from the creation time, so uneven frames cannot make a tween drift.
struct Record {
    uint64_t Id = 0;
    Drive Kind = Drive::None;
    TweenProperty Property = TweenProperty::Value;
    uint8_t Channels = Tween::CHANNELS_ALL;
    State Status = State::Running;
    bool Started = false;
    bool Unscaled = false;
    bool HasFrom = false;
    Ease Curve = Ease::Linear;
    LoopType Loop = LoopType::Restart;
    // Number of plays, negative for endless; under PingPong one cycle is the way there and back.
    int Cycles = 1;

    // A tween with a target stops once the target is gone; Target and Owner are only compared.
    bool HasTarget = false;
    Ref<Object> Life;
    const Object* Target = nullptr;
    const GameObject* Owner = nullptr;
    Transform* Moved = nullptr;
    ITweenColorTarget* Tinted = nullptr;

    glm::vec4 From{0.0f}, To{0.0f}; // rotations are quaternions as (x, y, z, w)
    glm::vec3 Axis{0.0f, 0.0f, 1.0f};
    float Duration = 0, Delay = 0;
    // Both clocks are noted because SetUnscaledTime can choose between them after the tween has
    // been added.
    double CreatedScaled = 0, CreatedUnscaled = 0;

    Tween::Accessor Access; // for Drive::Accessor; Set alone for Drive::Value
    std::function<void()> Update, Complete;
};

struct Finished {
    double EndTime;
    uint64_t Id;
};

// glm's quaternion constructor takes w first while the vector keeps it last, so these two helpers
// must stay a matched pair.
glm::vec4 QuatToVec(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::quat VecToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

// Bit i of the mask selects component i. With current (1, 2, 3, 0), value (9, 9, 9, 9) and only
// bit 0 set, the result is (9, 2, 3, 0), which lets separate x and y tweens run on one transform.
glm::vec4 Masked(glm::vec4 current, const glm::vec4& value, uint8_t channels)
{
    for (int i = 0; i < 4; ++i)
        if (channels & (1u << i)) current[i] = value[i];
    return current;
}

// An alpha tween and a colour tween both write the alpha channel, so they must be able to replace
// each other.
TweenProperty ReplacementGroup(TweenProperty property)
{
    return property == TweenProperty::Alpha ? TweenProperty::Color : property;
}

// Negative, infinite and NaN times become 0, which keeps the end-time arithmetic in Step finite.
float Sanitized(float seconds, const char* what)
{
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    Log::Error("tween {} {} is not a non-negative number; using 0", what, seconds);
    return 0.0f;
}

// Objects and components are cancelled through their GameObject as well.
const GameObject* OwnerOf(const Object& target)
{
    if (auto* object = dynamic_cast<const GameObject*>(&target)) return object;
    if (auto* component = dynamic_cast<const Component*>(&target)) return &component->GetGameObject();
    return nullptr;
}

// Holds the records and advances them once per frame after the update. While tweens are stepped
// and completions run, the main list neither grows nor shrinks: callbacks mark records Dead or add
// new ones to the second list, and the end of OnAfterUpdate sweeps and merges.
class TweenSystem final : public FrameSystem {
public:
    TweenSystem() { Runtime::Get().AddSystem(this); }
    ~TweenSystem() override { Runtime::Get().RemoveSystem(this); }

    // Ids only rise, so appending keeps both lists sorted. A tween added by a callback is first
    // stepped in the next tick, by then already one frame into its time because its clock starts
    // here.
    TweenBuilder Add(Record record)
    {
        auto& clock = Runtime::Get().GetClock();
        record.Id = _nextId++;
        record.CreatedScaled = clock.Time;
        record.CreatedUnscaled = clock.UnscaledTime;
        TweenHandle handle{record.Id};
        Index(record);
        (_ticking ? _incoming : _tweens).push_back(std::move(record));
        return TweenBuilder(handle);
    }

    // Binary search by id, valid because both lists are kept sorted. The pointer must not be held
    // across Add, which can reallocate a list.
    Record* Find(uint64_t id)
    {
        for (auto* list : {&_tweens, &_incoming}) {
            auto it = std::lower_bound(list->begin(), list->end(), id,
                                       [](const Record& r, uint64_t key) { return r.Id < key; });
            if (it != list->end() && it->Id == id) return &*it;
        }
        return nullptr;
    }

    // Tweens aimed at `object` or at one of its components; `visit` must not start tweens.
    template <class F>
    void ForEachOn(const Object& object, F&& visit)
    {
        // Starting a tween here would insert into the map being walked, and a rehash invalidates
        // its iterators.
        auto [first, last] = _byObject.equal_range(&object);
        for (auto it = first; it != last; ++it)
            if (Record* record = Find(it->second)) visit(*record);
    }

    template <class F>
    void ForEach(F&& visit)
    {
        for (auto& record : _tweens) visit(record);
        for (auto& record : _incoming) visit(record);
    }

    void CancelAll()
    {
        if (_ticking) {
            ForEach([](Record& r) { r.Status = State::Dead; });
            return;
        }
        _tweens.clear();
        _incoming.clear();
        _byObject.clear();
    }

    // Marks instead of erasing, so it can be called from a callback. The property must match
    // exactly: cancelling Color leaves an Alpha tween running, although the two replace each
    // other.
    void CancelMatching(const Object& target, TweenProperty property)
    {
        ForEachOn(target, [&](Record& r) {
            if (property == TweenProperty::Any || r.Property == property) r.Status = State::Dead;
        });
    }

    // ---- FrameSystem ----

    void OnAfterUpdate() override
    {
        if (_ticking) return; // a frame run from inside a callback
        // Nothing can be waiting in _incoming here, because Add uses it only during a tick.
        if (_tweens.empty()) return;
        auto& clock = Runtime::Get().GetClock();
        _scaledNow = clock.Time;
        _unscaledNow = clock.UnscaledTime;
        _ticking = true;
        // Callbacks append to _incoming, never to _tweens, so indices and references hold.
        for (size_t i = 0; i < _tweens.size(); ++i) Step(_tweens[i]);
        // Runs after all the steps, so a completion sees the values that the other tweens wrote in
        // this tick.
        RunCompletions();
        _ticking = false;
        // RunCompletions has turned the Finishing records Dead, so what survives is the running
        // set, still in id order.
        std::erase_if(_tweens, [this](const Record& r) {
            if (r.Status == State::Running) return false;
            Unindex(r);
            return true;
        });
        // Newer ids go last, which keeps the list sorted for Find.
        for (auto& record : _incoming) {
            if (record.Status == State::Running) _tweens.push_back(std::move(record));
            else Unindex(record);
        }
        _incoming.clear();
    }

    void OnWorldCleared() override { CancelAll(); }

    void OnObjectDestroyed(Object& object) override
    {
        if (_byObject.empty()) return;
        CancelMatching(object, TweenProperty::Any);
    }

private:
    void Step(Record& r)
    {
        if (r.Status != State::Running) return;
        if (r.HasTarget) {
            const Object* target = r.Life.Get();
            // This check comes before any use of Moved or Tinted, which would dangle once the
            // target is gone. A tween dropped here never runs its completion.
            if (!target || target->IsDestroying()) {
                r.Status = State::Dead;
                return;
            }
        }
        double now = r.Unscaled ? _unscaledNow : _scaledNow;
        // Time is measured from the planned start, not from the first frame after it. Created at
        // 10 with a delay of 1 and a duration of 0.5, a tween stepped at 11.1 has elapsed 0.1 and
        // legs 0.2, so a late frame does not stretch it.
        double startAt = (r.Unscaled ? r.CreatedUnscaled : r.CreatedScaled) + r.Delay;
        if (now + FINISH_SLACK < startAt) return;
        if (!r.Started) Start(r);

        double elapsed = std::max(0.0, now - startAt);
        bool pingPong = r.Loop == LoopType::PingPong;
        double legs = r.Duration > 0 ? elapsed / r.Duration : std::numeric_limits<double>::infinity();
        // A leg is one pass of Duration. Two PingPong cycles make 4 legs, so with a duration of
        // 0.5 the tween ends 2 seconds after its start. A negative cycle count without a duration
        // counts as one leg and finishes at once.
        double totalLegs = r.Cycles < 0 || r.Duration <= 0 ? 1.0 : double(r.Cycles) * (pingPong ? 2 : 1);
        bool forever = r.Cycles < 0 && r.Duration > 0;

        if (!forever && (r.Duration <= 0 || elapsed + FINISH_SLACK >= totalLegs * r.Duration)) {
            // A PingPong tween finishes back at its start value; one without a duration has no way
            // back and lands on the end value.
            bool endsAtStart = pingPong && r.Duration > 0;
            Apply(r, endsAtStart ? 0.0f : 1.0f, endsAtStart ? 0 : 1);
            if (r.Status != State::Running) return; // cancelled by its own setter
            r.Status = State::Finishing;
            _finished.push_back({startAt + totalLegs * r.Duration, r.Id});
        } else {
            double leg = std::floor(legs);
            auto t = static_cast<float>(legs - leg);
            // Odd legs run backwards: 3.2 legs is leg 3 at 0.2, so t becomes 0.8. The curve is
            // applied after the flip, so the way back retraces the way there.
            if (pingPong && static_cast<int64_t>(leg) % 2 == 1) t = 1.0f - t;
            Apply(r, Tween::Evaluate(r.Curve, t), -1);
        }
        if (r.Update && r.Status != State::Dead) r.Update();
    }

    void Start(Record& r)
    {
        r.Started = true;
        // Replacing waits until the tween starts, so a delayed tween leaves the current one alone
        // during its delay. Value tweens and delayed calls never replace anything.
        if (r.Property != TweenProperty::Value) Replace(r);
        // Reading the start value this late lets a delayed tween continue from wherever the
        // property is by then.
        if (r.HasFrom) return;
        switch (r.Kind) {
        case Drive::WorldPosition: r.From = glm::vec4(r.Moved->Position(), 0); break;
        case Drive::LocalPosition: r.From = glm::vec4(r.Moved->LocalPosition(), 0); break;
        case Drive::LocalScale: r.From = glm::vec4(r.Moved->LocalScale(), 0); break;
        case Drive::WorldRotation: r.From = QuatToVec(r.Moved->Rotation()); break;
        case Drive::LocalRotation:
        case Drive::RotateAround: r.From = QuatToVec(r.Moved->LocalRotation()); break;
        case Drive::ColorTarget: r.From = r.Tinted->GetColor().ToVec4(); break;
        case Drive::Accessor: r.From = r.Access.Get(); break;
        case Drive::None:
        case Drive::Value: break;
        }
    }

    // The newest tween on a property wins; tweens finishing this frame keep their completion.
    void Replace(const Record& started)
    {
        if (!started.HasTarget) return;
        TweenProperty group = ReplacementGroup(started.Property);
        ForEachOn(*started.Target, [&](Record& other) {
            // Tweens still in their delay are spared; when they start, they replace this one in
            // turn if it is still running.
            if (other.Status != State::Running || !other.Started || other.Id == started.Id) return;
            // The map lists a component's tweens under its GameObject too, so the target is
            // compared again. Channels decide the rest: MoveX and MoveY coexist, while MoveX and
            // MoveLocalX share both Position and x, so the later start wins.
            if (other.Target == started.Target && ReplacementGroup(other.Property) == group &&
                (other.Channels & started.Channels))
                other.Status = State::Dead;
        });
    }

    // `endpoint` 0 or 1 writes the start or end value exactly; -1 blends by `eased`.
    static void Apply(Record& r, float eased, int endpoint)
    {
        // The blend is not clamped, so an ease that overshoots carries the value past its ends.
        // Endpoints skip the arithmetic to avoid rounding, since From + (To - From) need not equal
        // To in floats.
        glm::vec4 value = endpoint == 1 ? r.To : endpoint == 0 ? r.From : r.From + (r.To - r.From) * eased;
        switch (r.Kind) {
        case Drive::None: break;
        case Drive::Value: r.Access.Set(value); break;
        case Drive::WorldPosition:
            // The position is read back on each write so that axes outside the mask keep whatever
            // else has moved them.
            r.Moved->SetPosition(glm::vec3(Masked(glm::vec4(r.Moved->Position(), 0), value, r.Channels)));
            break;
        case Drive::LocalPosition:
            r.Moved->SetLocalPosition(glm::vec3(Masked(glm::vec4(r.Moved->LocalPosition(), 0), value, r.Channels)));
            break;
        case Drive::LocalScale:
            r.Moved->SetLocalScale(glm::vec3(Masked(glm::vec4(r.Moved->LocalScale(), 0), value, r.Channels)));
            break;
        case Drive::WorldRotation:
        case Drive::LocalRotation: {
            // slerp takes the shorter arc between the two rotations, so turns of more than half a
            // circle need RotateAround.
            glm::quat rotation = endpoint == 1   ? VecToQuat(r.To)
                                 : endpoint == 0 ? VecToQuat(r.From)
                                                 : glm::slerp(VecToQuat(r.From), VecToQuat(r.To), eased);
            if (r.Kind == Drive::WorldRotation) r.Moved->SetRotation(rotation);
            else r.Moved->SetLocalRotation(rotation);
            break;
        }
        case Drive::RotateAround: {
            // Only the angle is blended, so 720 degrees really makes two turns. Each step
            // multiplies the unchanged starting rotation, so rounding does not build up, and
            // having the turn on the right makes it go about the object's own axis.
            float degrees = endpoint == 1 ? r.To.x : endpoint == 0 ? 0.0f : r.To.x * eased;
            r.Moved->SetLocalRotation(VecToQuat(r.From) * glm::angleAxis(glm::radians(degrees), r.Axis));
            break;
        }
        case Drive::ColorTarget:
            r.Tinted->SetColor(Color::FromVec4(Masked(r.Tinted->GetColor().ToVec4(), value, r.Channels)));
            break;
        case Drive::Accessor: r.Access.Set(Masked(r.Access.Get(), value, r.Channels)); break;
        }
    }

    void RunCompletions()
    {
        if (_finished.empty()) return;
        std::vector<Finished> finished;
        finished.swap(_finished);
        // One frame can finish several tweens; those that ended at 1.00 and 1.01 complete in that
        // order in a frame at 1.02, whatever order they were created in. Equal times fall back to
        // creation order.
        std::sort(finished.begin(), finished.end(), [](const Finished& a, const Finished& b) {
            return a.EndTime != b.EndTime ? a.EndTime < b.EndTime : a.Id < b.Id;
        });
        for (auto& done : finished) {
            Record* record = Find(done.Id);
            // An earlier completion may have cancelled this one.
            if (!record || record->Status != State::Finishing) continue;
            record->Status = State::Dead;
            // The function is moved out before the call; otherwise a callback that sets OnComplete
            // on its own handle would destroy the function being run.
            auto complete = std::move(record->Complete);
            if (complete) complete();
        }
    }

    // Each aimed tween is listed under its target and its target's GameObject, so cancelling
    // by target, replacing and dropping a destroyed object's tweens need not scan them all.
    void Index(const Record& r)
    {
        if (!r.HasTarget) return;
        _byObject.emplace(r.Target, r.Id);
        if (r.Owner && r.Owner != r.Target) _byObject.emplace(r.Owner, r.Id);
    }

    void Unindex(const Record& r)
    {
        if (!r.HasTarget) return;
        for (const Object* key : {r.Target, static_cast<const Object*>(r.Owner)}) {
            if (!key) continue;
            auto [first, last] = _byObject.equal_range(key);
            for (auto it = first; it != last; ++it)
                if (it->second == r.Id) {
                    _byObject.erase(it);
                    break;
                }
        }
    }

    std::vector<Record> _tweens; // sorted by id
    std::vector<Record> _incoming; // started by callbacks during a tick
    std::vector<Finished> _finished;
    std::unordered_multimap<const Object*, uint64_t> _byObject;
    uint64_t _nextId = 1;
    double _scaledNow = 0, _unscaledNow = 0;
    bool _ticking = false;
};

TweenSystem& System()
{
    static TweenSystem system;
    return system;
}

Record* Find(TweenHandle handle) { return handle ? System().Find(handle.Id) : nullptr; }

// A record aimed at `target`, or none (logged) when the target cannot be tweened.
bool Aim(Record& r, Object& target)
{
    if (target.IsDestroying()) return false; // it would stop at once anyway
    r.HasTarget = true;
    r.Life.Reset(&target);
    r.Target = &target;
    r.Owner = OwnerOf(target);
    return true;
}

TweenBuilder MoveTransform(Transform& target, Drive kind, TweenProperty property, uint8_t channels,
                           const glm::vec4& to, float duration)
{
    Record r;
    // A target that is being destroyed yields an empty builder, whose setters find no record and
    // do nothing.
    if (!Aim(r, target)) return {};
    r.Kind = kind;
    r.Property = property;
    r.Channels = channels;
    r.Moved = &target;
    r.To = to;
    r.Duration = Sanitized(duration, "duration");
    return System().Add(std::move(r));
}

// Shared by the Value overloads, which pack their type into a vec4 and unpack it in the setter.
// Without an owner nothing ties the tween to an object: it runs until it finishes, is cancelled or
// the world is cleared.
TweenBuilder TimedValue(Object* owner, const glm::vec4& from, const glm::vec4& to, float duration,
                        std::function<void(const glm::vec4&)> set)
{
    Record r;
    if (owner && !Aim(r, *owner)) return {};
    r.Kind = Drive::Value;
    r.Property = TweenProperty::Value;
    r.From = from;
    r.To = to;
    r.HasFrom = true;
    r.Duration = Sanitized(duration, "duration");
    r.Access.Set = std::move(set);
    return System().Add(std::move(r));
}

TweenBuilder Delayed(Object* owner, float delay, std::function<void()> callback)
{
    Record r;
    if (owner && !Aim(r, *owner)) return {};
    // Duration stays 0, so Step finishes the tween in the first frame at or past the delay and the
    // callback runs as its completion. OnComplete on the returned builder writes the same field
    // and takes the callback's place.
    r.Kind = Drive::None;
    r.Property = TweenProperty::Value;
    r.Delay = Sanitized(delay, "delay");
    r.Complete = std::move(callback);
    return System().Add(std::move(r));
}

TweenBuilder& SetFromVector(TweenBuilder& builder, TweenHandle handle, const glm::vec4& from)
{
    Record* r = Find(handle);
    // After the start, From is in use and changing it would make the property jump.
    if (!r || r->Started) return builder;
    switch (r->Kind) {
    case Drive::WorldRotation:
    case Drive::LocalRotation:
    case Drive::RotateAround:
    case Drive::None: Log::Error("a rotation or delayed call has no start value to set; ignored"); break;
    default:
        r->From = from;
        r->HasFrom = true;
    }
    return builder;
}

} // namespace

// TweenBuilder

TweenBuilder& TweenBuilder::SetEase(Ease ease)
{
    if (Record* r = Find(_handle)) r->Curve = ease;
    return *this;
}

TweenBuilder& TweenBuilder::SetDelay(float seconds)
{
    // The delay feeds the start time in Step, so changing it on a started tween would shift its
    // progress.
    if (Record* r = Find(_handle); r && !r->Started) r->Delay = Sanitized(seconds, "delay");
    return *this;
}

TweenBuilder& TweenBuilder::SetUnscaledTime(bool unscaled)
{
    if (Record* r = Find(_handle); r && !r->Started) r->Unscaled = unscaled;
    return *this;
}

TweenBuilder& TweenBuilder::SetLoops(int cycles, LoopType type)
{
    Record* r = Find(_handle);
    if (!r) return *this;
    if (cycles == 0) {
        Log::Error("a tween cannot loop 0 times; it plays once");
        cycles = 1;
    }
    if (cycles < 0 && r->Duration <= 0) Log::Error("a tween without duration cannot loop for ever; it plays once");
    r->Cycles = cycles;
    r->Loop = type;
    return *this;
}

// Fills all four channels so that the same call serves x, y, z or alpha; the tween's mask picks
// what is used.
TweenBuilder& TweenBuilder::SetFrom(float from) { return SetFromVector(*this, _handle, glm::vec4(from)); }
TweenBuilder& TweenBuilder::SetFrom(const glm::vec2& from)
{
    return SetFromVector(*this, _handle, glm::vec4(from, 0, 0));
}
TweenBuilder& TweenBuilder::SetFrom(const glm::vec3& from) { return SetFromVector(*this, _handle, glm::vec4(from, 0)); }
TweenBuilder& TweenBuilder::SetFrom(const Color& from) { return SetFromVector(*this, _handle, from.ToVec4()); }

TweenBuilder& TweenBuilder::OnUpdate(std::function<void()> callback)
{
    if (Record* r = Find(_handle)) r->Update = std::move(callback);
    return *this;
}

TweenBuilder& TweenBuilder::OnComplete(std::function<void()> callback)
{
    if (Record* r = Find(_handle)) r->Complete = std::move(callback);
    return *this;
}

// Starting tweens

namespace Tween {

TweenBuilder Move(Transform& t, const glm::vec3& to, float d)
{
    return MoveTransform(t, Drive::WorldPosition, TweenProperty::Position, CHANNEL_X | CHANNEL_Y | CHANNEL_Z, glm::vec4(to, 0), d);
}
TweenBuilder MoveX(Transform& t, float to, float d)
{
    return MoveTransform(t, Drive::WorldPosition, TweenProperty::Position, CHANNEL_X, glm::vec4(to), d);
}
TweenBuilder MoveY(Transform& t, float to, float d)
{
    return MoveTransform(t, Drive::WorldPosition, TweenProperty::Position, CHANNEL_Y, glm::vec4(to), d);
}
TweenBuilder MoveZ(Transform& t, float to, float d)
{
    return MoveTransform(t, Drive::WorldPosition, TweenProperty::Position, CHANNEL_Z, glm::vec4(to), d);
}
TweenBuilder MoveLocal(Transform& t, const glm::vec3& to, float d)
{
    // A local move replaces a running world move with which it shares an axis, and the whole older
    // tween stops, not just that axis.
    return MoveTransform(t, Drive::LocalPosition, TweenProperty::Position, CHANNEL_X | CHANNEL_Y | CHANNEL_Z, glm::vec4(to, 0), d);
}
TweenBuilder MoveLocalX(Transform& t, float to, float d)
{
    return MoveTransform(t, Drive::LocalPosition, TweenProperty::Position, CHANNEL_X, glm::vec4(to), d);
}
TweenBuilder MoveLocalY(Transform& t, float to, float d)
{
    return MoveTransform(t, Drive::LocalPosition, TweenProperty::Position, CHANNEL_Y, glm::vec4(to), d);
}
TweenBuilder MoveLocalZ(Transform& t, float to, float d)
{
    return MoveTransform(t, Drive::LocalPosition, TweenProperty::Position, CHANNEL_Z, glm::vec4(to), d);
}
TweenBuilder Scale(Transform& t, const glm::vec3& to, float d)
{
    return MoveTransform(t, Drive::LocalScale, TweenProperty::Scale, CHANNEL_X | CHANNEL_Y | CHANNEL_Z, glm::vec4(to, 0), d);
}
TweenBuilder Scale(Transform& t, float uniform, float d) { return Scale(t, glm::vec3(uniform), d); }
TweenBuilder ScaleX(Transform& t, float to, float d)
{
    return MoveTransform(t, Drive::LocalScale, TweenProperty::Scale, CHANNEL_X, glm::vec4(to), d);
}
TweenBuilder ScaleY(Transform& t, float to, float d)
{
    return MoveTransform(t, Drive::LocalScale, TweenProperty::Scale, CHANNEL_Y, glm::vec4(to), d);
}
TweenBuilder ScaleZ(Transform& t, float to, float d)
{
    return MoveTransform(t, Drive::LocalScale, TweenProperty::Scale, CHANNEL_Z, glm::vec4(to), d);
}
TweenBuilder Rotate(Transform& t, const glm::quat& to, float d)
{
    // slerp expects unit quaternions, so the target is normalised here.
    return MoveTransform(t, Drive::WorldRotation, TweenProperty::Rotation, CHANNELS_ALL, QuatToVec(glm::normalize(to)), d);
}
TweenBuilder RotateLocal(Transform& t, const glm::quat& to, float d)
{
    return MoveTransform(t, Drive::LocalRotation, TweenProperty::Rotation, CHANNELS_ALL, QuatToVec(glm::normalize(to)), d);
}

TweenBuilder RotateAround(Transform& t, const glm::vec3& localAxis, float degrees, float d)
{
    float length = glm::length(localAxis);
    // The length divides the axis below. NaN needs the finite test, since it would pass a plain
    // less-than comparison.
    if (!std::isfinite(length) || length < 1e-6f) {
        Log::Error("{}: cannot turn about a zero axis", t.GetGameObject().Name());
        return {};
    }
    TweenBuilder builder = MoveTransform(t, Drive::RotateAround, TweenProperty::Rotation, CHANNELS_ALL,
                                         glm::vec4(degrees, 0, 0, 0), d);
    // angleAxis needs a unit axis: (0, 0, 2) becomes (0, 0, 1). A new tween is not stepped before
    // the next tick, so setting the axis after adding it is in time.
    if (Record* r = Find(builder.Handle())) r->Axis = localAxis / length;
    return builder;
}

TweenBuilder Color(ITweenColorTarget& target, Engine::Color to, float duration)
{
    auto* object = dynamic_cast<Object*>(&target);
    if (!object) {
        Log::Error("a colour tween needs a scene object as its target; ignored");
        return {};
    }
    Record r;
    if (!Aim(r, *object)) return {};
    r.Kind = Drive::ColorTarget;
    r.Property = TweenProperty::Color;
    r.Channels = CHANNELS_ALL;
    r.Tinted = &target;
    r.To = to.ToVec4();
    r.Duration = Sanitized(duration, "duration");
    return System().Add(std::move(r));
}

TweenBuilder Alpha(ITweenColorTarget& target, float to, float duration)
{
    // Built as a colour tween and narrowed before its first step: the zero red, green and blue are
    // never written, because the mask leaves only w.
    TweenBuilder builder = Color(target, Engine::Color(0, 0, 0, to), duration);
    if (Record* r = Find(builder.Handle())) {
        r->Property = TweenProperty::Alpha;
        r->Channels = CHANNEL_W;
    }
    return builder;
}

TweenBuilder Property(Object& target, TweenProperty property, uint8_t channels, Accessor accessor, const glm::vec4& to,
                      float duration)
{
    // Any is the wildcard for cancelling and queries, so a tween may not carry it.
    if (!accessor.Get || !accessor.Set || channels == 0 || property == TweenProperty::Any) {
        Log::Error("{}: a property tween needs a getter, a setter, a property and channels; ignored", target.Name());
        return {};
    }
    Record r;
    if (!Aim(r, target)) return {};
    r.Kind = Drive::Accessor;
    r.Property = property;
    r.Channels = channels & CHANNELS_ALL;
    r.Access = std::move(accessor);
    r.To = to;
    r.Duration = Sanitized(duration, "duration");
    return System().Add(std::move(r));
}

TweenBuilder Value(Object& owner, float from, float to, float duration, std::function<void(float)> onUpdate)
{
    // All four components carry the same number and x is read back. An empty callback is allowed,
    // which leaves a plain timer.
    return TimedValue(&owner, glm::vec4(from), glm::vec4(to), duration,
                      [f = std::move(onUpdate)](const glm::vec4& v) { if (f) f(v.x); });
}

TweenBuilder Value(Object& owner, const glm::vec2& from, const glm::vec2& to, float duration,
                   std::function<void(const glm::vec2&)> onUpdate)
{
    return TimedValue(&owner, glm::vec4(from, 0, 0), glm::vec4(to, 0, 0), duration,
                      [f = std::move(onUpdate)](const glm::vec4& v) { if (f) f(glm::vec2(v)); });
}

TweenBuilder Value(Object& owner, const glm::vec3& from, const glm::vec3& to, float duration,
                   std::function<void(const glm::vec3&)> onUpdate)
{
    return TimedValue(&owner, glm::vec4(from, 0), glm::vec4(to, 0), duration,
                      [f = std::move(onUpdate)](const glm::vec4& v) { if (f) f(glm::vec3(v)); });
}

TweenBuilder Value(Object& owner, Engine::Color from, Engine::Color to, float duration,
                   std::function<void(const Engine::Color&)> onUpdate)
{
    return TimedValue(&owner, from.ToVec4(), to.ToVec4(), duration,
                      [f = std::move(onUpdate)](const glm::vec4& v) { if (f) f(Engine::Color::FromVec4(v)); });
}

TweenBuilder Value(float from, float to, float duration, std::function<void(float)> onUpdate)
{
    return TimedValue(nullptr, glm::vec4(from), glm::vec4(to), duration,
                      [f = std::move(onUpdate)](const glm::vec4& v) { if (f) f(v.x); });
}

TweenBuilder DelayedCall(Object& owner, float delay, std::function<void()> callback)
{
    return Delayed(&owner, delay, std::move(callback));
}

TweenBuilder DelayedCall(float delay, std::function<void()> callback) { return Delayed(nullptr, delay, std::move(callback)); }

// Cancelling and queries

void Cancel(TweenHandle handle)
{
    // The record is only marked; a later sweep removes it. Its completion does not run, even if
    // the tween reached its end earlier in this tick and was waiting for it.
    if (Record* r = Find(handle)) r->Status = State::Dead;
}

void Cancel(const Object& target, TweenProperty property) { System().CancelMatching(target, property); }

void CancelAll() { System().CancelAll(); }

bool IsTweening(TweenHandle handle)
{
    Record* r = Find(handle);
    // True during the delay and false once the end is reached, so a completion asking about its
    // own tween gets false.
    return r && r->Status == State::Running;
}

bool IsTweening(const Object& target, TweenProperty property)
{
    bool found = false;
    System().ForEachOn(target, [&](Record& r) {
        found = found || (r.Status == State::Running && (property == TweenProperty::Any || r.Property == property));
    });
    return found;
}

size_t Count()
{
    size_t running = 0;
    System().ForEach([&](Record& r) { running += r.Status == State::Running ? 1 : 0; });
    return running;
}

float Evaluate(Ease ease, float t)
{
    using E = tweeny::easing;
    // The finite test comes first because clamp cannot repair a NaN. Infinity counts as 0 too, not
    // as 1.
    t = std::clamp(std::isfinite(t) ? t : 0.0f, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear: return E::linear.run(t, 0.0f, 1.0f);
    // At t = 0.5 this gives 0.25, and OutQuad gives 0.75.
    case Ease::InQuad: return E::quadraticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuad: return E::quadraticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuad: return E::quadraticInOut.run(t, 0.0f, 1.0f);
    case Ease::InCubic: return E::cubicIn.run(t, 0.0f, 1.0f);
    case Ease::OutCubic: return E::cubicOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCubic: return E::cubicInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuart: return E::quarticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuart: return E::quarticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuart: return E::quarticInOut.run(t, 0.0f, 1.0f);
    case Ease::InQuint: return E::quinticIn.run(t, 0.0f, 1.0f);
    case Ease::OutQuint: return E::quinticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutQuint: return E::quinticInOut.run(t, 0.0f, 1.0f);
    case Ease::InSine: return E::sinusoidalIn.run(t, 0.0f, 1.0f);
    case Ease::OutSine: return E::sinusoidalOut.run(t, 0.0f, 1.0f);
    case Ease::InOutSine: return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
    case Ease::InExpo: return E::exponentialIn.run(t, 0.0f, 1.0f);
    case Ease::OutExpo: return E::exponentialOut.run(t, 0.0f, 1.0f);
    case Ease::InOutExpo: return E::exponentialInOut.run(t, 0.0f, 1.0f);
    case Ease::InCirc: return E::circularIn.run(t, 0.0f, 1.0f);
    case Ease::OutCirc: return E::circularOut.run(t, 0.0f, 1.0f);
    case Ease::InOutCirc: return E::circularInOut.run(t, 0.0f, 1.0f);
    // The Back and Elastic curves leave the range 0 to 1 on the way, and Step passes that on to
    // Apply unclamped.
    case Ease::InBack: return E::backIn.run(t, 0.0f, 1.0f);
    case Ease::OutBack: return E::backOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBack: return E::backInOut.run(t, 0.0f, 1.0f);
    case Ease::InElastic: return E::elasticIn.run(t, 0.0f, 1.0f);
    case Ease::OutElastic: return E::elasticOut.run(t, 0.0f, 1.0f);
    case Ease::InOutElastic: return E::elasticInOut.run(t, 0.0f, 1.0f);
    case Ease::InBounce: return E::bounceIn.run(t, 0.0f, 1.0f);
    case Ease::OutBounce: return E::bounceOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBounce: return E::bounceInOut.run(t, 0.0f, 1.0f);
    }
    return t;
}

} // namespace Tween
} // namespace Engine
