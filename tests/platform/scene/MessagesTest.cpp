/*
 * Drives components by method name, at once through SendMessage and BroadcastMessage, or later
 * through Invoke and InvokeRepeating. A name is found because the component's definition macro
 * lists the method, and the called method appends a line to a list that the test then compares.
 * Delayed calls run only while RunSeconds advances the engine, so a test schedules first, then
 * runs time, then looks at the list. The delays follow scaled time.
 */
#include "support/EngineTest.h"

#include <string>
#include <vector>

using namespace Engine;
using ZP::Testing::EngineTest;

namespace {

class Listener : public Behaviour {
    ZP_COMPONENT(Listener, Behaviour)
public:
    // One line per call, in call order, with the argument as it arrived after conversion.
    std::vector<std::string> Heard;
    void Ping() { Heard.push_back("Ping"); }
    void Add(int amount) { Heard.push_back("Add " + std::to_string(amount)); }
    void Say(std::string text) { Heard.push_back("Say " + text); }
    void Tick() { Heard.push_back("Tick@" + std::to_string(Time::FrameCount())); }
};
// Only methods listed here can be reached by name; a new handler on the class needs its own entry.
ZP_DEFINE_COMPONENT(Listener, "Listener", ZP_METHOD(Listener, Ping), ZP_METHOD(Listener, Add), ZP_METHOD(Listener, Say),
                    ZP_METHOD(Listener, Tick))

// Records into a list the test owns, which outlives it: a call made after its destruction shows.
class Witness : public Behaviour {
    ZP_COMPONENT(Witness, Behaviour)
public:
    // Has to be set before a Ping can arrive, since Ping writes through it unchecked.
    std::vector<std::string>* Heard = nullptr;
    void Ping() { Heard->push_back("Ping"); }
};
ZP_DEFINE_COMPONENT(Witness, "Witness", ZP_METHOD(Witness, Ping))

// Knows none of the names; every message reaches it without effect.
class Deaf : public Behaviour {
    ZP_COMPONENT(Deaf, Behaviour)
};
ZP_DEFINE_COMPONENT(Deaf, "Deaf")

using Messages = EngineTest;

} // namespace

TEST_F(Messages, SendMessageReachesEveryComponentWithTheMethodAndNeedsNoReceiver)
{
    auto* object = GameObject::Create("o");
    // Deaf comes first, so a send that stopped at a component without the method would leave both
    // listeners empty.
    object->AddComponent<Deaf>();
    auto* first = object->AddComponent<Listener>();
    auto* second = object->AddComponent<Listener>();

    object->SendMessage("Ping");
    object->SendMessage("Add", 5);
    object->SendMessage("Add"); // no argument: the parameter's default
    object->SendMessage("Say", std::string("hola"));
    object->SendMessage("Nobody");
    std::vector<std::string> expected = {"Ping", "Add 5", "Add 0", "Say hola"};
    EXPECT_EQ(first->Heard, expected);
    EXPECT_EQ(second->Heard, expected);
}

TEST_F(Messages, ArgumentsConvertBetweenNumbersButNotToText)
{
    auto* listener = GameObject::Create("o")->AddComponent<Listener>();
    Log::Capture log;
    // The float is cut, not rounded: 2.9 arrives as 2. The number sent to Say has no conversion to
    // text, so that call is skipped and the log names the method.
    listener->GetGameObject().SendMessage("Add", 2.9f);
    listener->GetGameObject().SendMessage("Say", 3);
    EXPECT_EQ(listener->Heard, (std::vector<std::string>{"Add 2"}));
    EXPECT_TRUE(log.Contains("Listener.Say"));
}

TEST_F(Messages, BroadcastSkipsInactiveDescendants)
{
    auto* root = GameObject::Create("root");
    auto* awake = GameObject::Create("awake", &root->GetTransform());
    auto* asleep = GameObject::Create("asleep", &root->GetTransform());
    auto* rootListener = root->AddComponent<Listener>();
    auto* awakeListener = awake->AddComponent<Listener>();
    auto* asleepListener = asleep->AddComponent<Listener>();
    // Deactivated after its listener is attached, so the object does have a receiver and only its
    // inactive state keeps the message away.
    asleep->SetActive(false);

    root->BroadcastMessage("Ping");
    EXPECT_EQ(rootListener->Heard.size(), 1u);
    EXPECT_EQ(awakeListener->Heard.size(), 1u);
    EXPECT_TRUE(asleepListener->Heard.empty());
}

TEST_F(Messages, InvokeFiresAfterItsDelayOnScaledTime)
{
    auto* listener = GameObject::Create("o")->AddComponent<Listener>();
    listener->Invoke("Ping", 0.5f);
    EXPECT_TRUE(listener->IsInvoking("Ping"));
    // Stops 0.05 s short of the 0.5 s delay. The 2 s at scale 0 add nothing, and the last 0.1 s
    // brings the scaled total to about 0.55 s, past the due time.
    RunSeconds(0.45);
    EXPECT_TRUE(listener->Heard.empty());
    Time::SetTimeScale(0.0f);
    RunSeconds(2.0);
    EXPECT_TRUE(listener->Heard.empty()) << "time scale 0 holds delayed calls";
    Time::SetTimeScale(1.0f);
    RunSeconds(0.1);
    EXPECT_EQ(listener->Heard, (std::vector<std::string>{"Ping"}));
    EXPECT_FALSE(listener->IsInvoking("Ping"));
}

TEST_F(Messages, CancelInvokeByNameOrAll)
{
    auto* listener = GameObject::Create("o")->AddComponent<Listener>();
    listener->Invoke("Ping", 0.1f);
    listener->Invoke("Add", 0.1f);
    // Both calls are due at the same moment, so only the name tells them apart. Add still fires,
    // with its parameter's default 0.
    listener->CancelInvoke("Ping");
    RunSeconds(0.2);
    EXPECT_EQ(listener->Heard, (std::vector<std::string>{"Add 0"}));

    listener->Invoke("Ping", 0.1f);
    listener->InvokeRepeating("Tick", 0.0f, 0.1f);
    // Without a name it drops single and repeating calls alike, even Tick with its zero delay,
    // because no time has run since it was scheduled. The one entry left is the earlier "Add 0".
    listener->CancelInvoke();
    RunSeconds(0.5);
    EXPECT_EQ(listener->Heard.size(), 1u);
}

TEST_F(Messages, InvokeRepeatingKeepsItsRate)
{
    auto* listener = GameObject::Create("o")->AddComponent<Listener>();
    // The first argument after the name is the delay, the second the interval: calls fall at 0.25,
    // 0.5, 0.75 and 1.0 s. The extra 0.01 s keeps the fourth from hanging on rounding.
    listener->InvokeRepeating("Ping", 0.25f, 0.25f);
    RunSeconds(1.01);
    EXPECT_EQ(listener->Heard.size(), 4u);
}

TEST_F(Messages, InvokesDieWithTheirObjectAndUnknownNamesAreIgnored)
{
    std::vector<std::string> heardByTheDestroyed;
    auto* doomed = GameObject::Create("doomed")->AddComponent<Witness>();
    doomed->Heard = &heardByTheDestroyed;
    doomed->Invoke("Ping", 0.1f);
    doomed->Invoke("NoSuchMethod", 0.05f);
    // Destroyed while both of its calls are still pending. The list is a local of the test, so it
    // can still be read afterwards.
    Destroy(doomed->GetGameObject());

    auto* survivor = GameObject::Create("survivor")->AddComponent<Listener>();
    // Due before Ping, so an unknown name that broke the processing of later calls would also keep
    // Ping from running.
    survivor->Invoke("NoSuchMethod", 0.05f);
    survivor->Invoke("Ping", 0.1f);
    Log::Capture log;
    RunSeconds(0.5);
    EXPECT_TRUE(heardByTheDestroyed.empty()) << "a call ran into the destroyed object";
    EXPECT_EQ(survivor->Heard, (std::vector<std::string>{"Ping"})) << "the unknown name ran nothing and stopped nothing";
    EXPECT_FALSE(survivor->IsInvoking("NoSuchMethod")) << "an unknown name is dropped once due, not retried";
    // No receiver is required, so a name nobody has is not an error.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}
