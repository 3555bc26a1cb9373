/*
 * Checks when trigger enter and exit events arrive, and on which objects. The fixture sets up a
 * gate, which is a trigger without a body, and a player whose body and collider sit on different
 * objects, with an event log on each object involved. Tests either send the player through the
 * gate at a steady speed or place it inside and then take something away. The logs are compared as
 * whole lists, so a missing, repeated or misplaced event fails.
 */
#include "platform/physics/PhysicsTestSupport.h"

using namespace Engine;
using ZP::Testing::PhysicsEventLog;
using ZP::Testing::PhysicsTest;

namespace {

using Events = std::vector<std::string>;

// Picks up what it touches, the way the runner collects a note.
class Collect : public Behaviour {
    ZP_COMPONENT(Collect, Behaviour)
public:
    // Switches the other object off from inside the event itself, while enter events are still
    // being handed out.
    void OnTriggerEnter(Collider& other) override { other.GetGameObject().SetActive(false); }
};
ZP_DEFINE_COMPONENT(Collect, "PhysicsTestCollect")

class Triggers : public PhysicsTest {
protected:
    // A lethal strip's shape: a trigger the runner passes through, and a runner whose
    // collider sits on a child of the body's object.
    void SetUp() override
    {
        PhysicsTest::SetUp();
        // The gate spans x from -0.5 to 0.5 and y from 0 to 2, on layer 9.
        Gate = Box("Gate", {0.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 4.0f}, 9, true);
        GateLog = Gate->AddComponent<PhysicsEventLog>();
        Player = GameObject::Create("Player");
        Player->GetTransform().SetPosition({-3.0f, 0.2f, 0.0f});
        Body = Player->AddComponent<Rigidbody>();
        // The fixture adds no floor, so without this the player would drop instead of crossing
        // level.
        Body->SetUseGravity(false);
        PlayerLog = Player->AddComponent<PhysicsEventLog>();
        Feet = GameObject::Create("Feet", &Player->GetTransform());
        Feet->GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
        // The collider is added to a child after the body exists on the parent, and still becomes
        // part of that body.
        auto* capsule = Feet->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.6f);
        // Half the height, so the capsule's lower end is at the object's origin.
        capsule->SetCenter({0.0f, 0.8f, 0.0f});
        FeetLog = Feet->AddComponent<PhysicsEventLog>();
    }

    // Puts the player in the gate and confirms the enter events. A failed ASSERT leaves this
    // helper alone; the calling test goes on.
    void PlaceInside()
    {
        Body->SetPosition({0.0f, 0.2f, 0.0f});
        Steps(2);
        // The gate hears the name of the collider's object, "Feet", not that of the body's object.
        ASSERT_EQ(GateLog->Events, (Events{"enter:Feet"}));
        ASSERT_EQ(PlayerLog->Events, (Events{"enter:Gate"}));
    }

public:
    // Public because the removal cases reach these through a Triggers reference, which protected
    // access from a derived test class would not allow. ResetWorld leaves them stale until SetUp
    // fills them again.
    GameObject* Gate = nullptr;
    GameObject* Player = nullptr;
    GameObject* Feet = nullptr;
    Rigidbody* Body = nullptr;
    PhysicsEventLog* GateLog = nullptr;
    PhysicsEventLog* PlayerLog = nullptr;
    PhysicsEventLog* FeetLog = nullptr;
};

} // namespace

TEST_F(Triggers, PassingThroughEntersAndExitsOnceOnEveryObjectConcerned)
{
    // A second log on the same gate, disabled: it must stay empty while its enabled twin hears
    // everything.
    auto* switchedOff = Gate->AddComponent<PhysicsEventLog>();
    switchedOff->SetEnabled(false);
    Body->SetVelocity({5.0f, 0.0f, 0.0f});
    Steps(100); // from x = -3 to x = 7

    // The 0.3 radius makes the overlap last from x = -0.8 to 0.8, about 16 steps, yet each side
    // hears one enter and one exit.
    EXPECT_EQ(GateLog->Events, (Events{"enter:Feet", "exit:Feet"}));
    EXPECT_EQ(FeetLog->Events, (Events{"enter:Gate", "exit:Gate"}));
    EXPECT_EQ(PlayerLog->Events, (Events{"enter:Gate", "exit:Gate"})); // the body's object hears it too
    EXPECT_TRUE(switchedOff->Events.empty());
    EXPECT_NEAR(Player->GetTransform().Position().x, 7.0f, 1e-3f); // a trigger blocks nothing
}

TEST_F(Triggers, LeavingByRemovalStillExitsOnce)
{
    struct Case {
        const char* Name;
        std::function<void(Triggers&)> Remove;
        // False marks the side that something was taken from, even if its object still exists, as
        // after a deactivation.
        bool GateSurvives, PlayerSurvives;
        // Whether the removed side, still in memory, hears the exit too.
        bool RemovedHearsExit;
    };
    const Case cases[] = {
        {"deactivate gate", [](Triggers& t) { t.Gate->SetActive(false); }, false, true, true},
        {"destroy gate", [](Triggers& t) { Destroy(t.Gate); }, false, true, false},
        {"disable gate collider", [](Triggers& t) { t.Gate->GetComponent<Collider>()->SetEnabled(false); }, false, true, true},
        {"deactivate player", [](Triggers& t) { t.Player->SetActive(false); }, true, false, true},
        {"destroy player", [](Triggers& t) { Destroy(t.Player); }, true, false, false},
        {"destroy the player's collider", [](Triggers& t) { Destroy(t.Feet->GetComponent<Collider>()); }, true, false, true},
        {"destroy the player's body", [](Triggers& t) { Destroy(t.Body); }, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetWorld();
        // The framework already ran SetUp once before the test; each row needs it again to rebuild
        // the objects and pointers after the reset.
        SetUp();
        PlaceInside();
        // References instead of plain pointers, because some rows destroy the logs; a reference to
        // a destroyed log tests as false below.
        Ref<PhysicsEventLog> gateLog(GateLog), playerLog(PlayerLog);
        c.Remove(*this);
        Steps(3);
        // A destroyed side is gone by now, log and all; every other side heard one exit.
        const bool gateHears = c.GateSurvives || c.RemovedHearsExit;
        const bool playerHears = c.PlayerSurvives || c.RemovedHearsExit;
        ASSERT_EQ(static_cast<bool>(gateLog), gateHears);
        ASSERT_EQ(static_cast<bool>(playerLog), playerHears);
        if (gateHears) {
            EXPECT_EQ(gateLog->Events, (Events{"enter:Feet", "exit:Feet"}));
        }
        if (playerHears) {
            EXPECT_EQ(playerLog->Events, (Events{"enter:Gate", "exit:Gate"}));
        }
    }
}

TEST_F(Triggers, ComingBackEntersAgain)
{
    PlaceInside();
    Gate->SetActive(false);
    Steps(2);
    // The player has no speed and no gravity, so it is still inside. Switching the gate on is
    // enough for a new enter, without any movement.
    Gate->SetActive(true);
    Steps(2);
    EXPECT_EQ(PlayerLog->Events, (Events{"enter:Gate", "exit:Gate", "enter:Gate"}));
    EXPECT_EQ(GateLog->Events, (Events{"enter:Feet", "exit:Feet", "enter:Feet"}));
}

TEST_F(Triggers, CollectingFromTheEnterEventReportsTheExitAfterTheEnter)
{
    Player->AddComponent<Collect>();
    Body->SetVelocity({5.0f, 0.0f, 0.0f});
    Steps(100);
    EXPECT_FALSE(Gate->ActiveSelf());
    EXPECT_EQ(PlayerLog->Events, (Events{"enter:Gate", "exit:Gate"}));
    // The gate is switched off during the enter event, but its own log must still show the enter
    // before the exit.
    EXPECT_EQ(GateLog->Events, (Events{"enter:Feet", "exit:Feet"}));
}

TEST_F(Triggers, NeedABodyOnOneSideAndLayersThatMeet)
{
    // Two static colliders never trigger each other.
    auto* rock = Box("Rock", {0.0f, 1.0f, 1.5f}, {0.8f, 0.8f, 0.8f}); // inside the gate, beside the path
    // The rock spans z from 1.1 to 1.9, and the player's capsule reaches 0.3 from z = 0, so the
    // two do not touch.
    auto* rockLog = rock->AddComponent<PhysicsEventLog>();
    // The player's layer is told to ignore the gate's (what counts is the collider's object).
    Feet->SetLayer(10);
    Physics::IgnoreLayerCollision(9, 10);
    // Asked with the layers swapped, since the setting holds for the pair in either order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 9));
    Body->SetVelocity({5.0f, 0.0f, 0.0f});
    Steps(100);
    EXPECT_TRUE(GateLog->Events.empty());
    EXPECT_TRUE(rockLog->Events.empty());
    EXPECT_TRUE(PlayerLog->Events.empty());

    Physics::IgnoreLayerCollision(9, 10, false);
    // Goes back from x = 7 through the same gate, so the layer setting is what differs between the
    // silent pass and this one.
    Body->SetVelocity({-5.0f, 0.0f, 0.0f});
    Steps(100);
    EXPECT_EQ(PlayerLog->Events, (Events{"enter:Gate", "exit:Gate"}));
}
