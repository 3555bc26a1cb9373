#pragma once
// A widget's event (a button's click, a slider's or drop-down's new value): listeners added by
// code, plus calls bound in content by method name ("persistent" calls, read from prefabs):
//
//   {"type": "Button", "onClick": [{"target": {"ref": "hud"}, "method": "PauseResume"}]}
//
// A bound call on an object is sent as a message to its components (no receiver required); on
// a component it calls that component's method. Its argument is the content's "argument" when
// given, else the event's own value (the new value of a slider or drop-down).
#include "platform/scene/Object.h"
#include "platform/scene/Reflect.h"

#include <any>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Engine::UI {

struct PersistentCall {
    Ref<Object> Target;
    std::string Method;
    Json Argument; // null: pass the event's value

    void Reflect(Reflector& r)
    {
        r.Field("target", Target);
        r.Field("method", Method);
        r.Field("argument", Argument);
    }
};

// Runs bound calls; `origin` names the widget in the log line for a call that reaches nothing.
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, const std::any& value, const Object& origin);

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener)
    {
        _listeners.push_back({++_nextId, std::move(listener)});
        return _nextId;
    }
    void RemoveListener(int id)
    {
        std::erase_if(_listeners, [id](const Entry& entry) { return entry.Id == id; });
    }
    // Code listeners only; calls bound in content stay, as they do in the editor's model.
    void RemoveAllListeners() { _listeners.clear(); }
    size_t ListenerCount() const { return _listeners.size() + Persistent.size(); }

    // Listeners in the order added, then the bound calls. Listeners may add or remove
    // listeners; those run from the next invocation.
    void Invoke(const Object& origin, Args... args)
    {
        auto listeners = _listeners;
        for (auto& entry : listeners) entry.Call(args...);
        if (Persistent.empty()) return;
        std::any value;
        if constexpr (sizeof...(Args) == 1) value = std::any(args...);
        InvokePersistentCalls(Persistent, value, origin);
    }

    std::vector<PersistentCall> Persistent;

private:
    struct Entry {
        int Id;
        Listener Call;
    };
    std::vector<Entry> _listeners;
    int _nextId = 0;
};

} // namespace Engine::UI
