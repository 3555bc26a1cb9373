#include "autoplay/RhythmPilot.h"

#include "gameplay/rhythm/Anchor.h"
#include "gameplay/rhythm/NoteController.h"
#include "gameplay/rhythm/RhythmBase.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Widgets.h"

namespace ZP::Autoplay {

namespace {

using Engine::Input::Key;
constexpr Key LANE_KEYS[4] = {Key::D, Key::F, Key::J, Key::K};

// A key pressed now is read this frame, before or after the note steps; pressing when the head
// is within one and a half steps of the line puts the grade at the line either way.
constexpr float LEAD_STEPS = 1.5f;

} // namespace

void RhythmPilot::Press(int lane)
{
    Engine::Input::Inject::KeyDown(LANE_KEYS[lane]);
}

void RhythmPilot::Release(int lane)
{
    Engine::Input::Inject::KeyUp(LANE_KEYS[lane]);
    _lanes[lane] = Lane{};
}

void RhythmPilot::ReleaseAll()
{
    for (int lane = 0; lane < 4; ++lane)
        if (_lanes[lane].State != Hand::Free) Release(lane);
}

void RhythmPilot::Play(Rhythm::RhythmBase& rhythm)
{
    if (!rhythm.ScrollNotes || !rhythm.LanesReady()) {
        ReleaseAll();
        return;
    }
    Engine::UI::RectTransform* spawner = rhythm.NoteSpawner();
    if (!spawner) return;
    const float line = rhythm.LaneDistance();
    const float step = Engine::Time::DeltaTime();

    // The note nearest the line in each lane, among those on screen and not yet held.
    std::array<Rhythm::NoteController*, 4> front{};
    std::array<float, 4> frontDistance{};
    for (Engine::Transform* child : spawner->GetTransform().Children()) {
        auto* note = child->GetGameObject().GetComponent<Rhythm::NoteController>();
        if (!note || note->IsDestroying() || !note->IsMoving || note->PressedDown) continue;
        Rhythm::Anchor* head = note->StartAnchor();
        if (!head) continue;
        const int lane = static_cast<int>(note->Type);
        if (lane < 0 || lane >= 4) continue;
        if (!front[lane] || head->Distance > frontDistance[lane]) {
            front[lane] = note;
            frontDistance[lane] = head->Distance;
        }
    }

    for (int lane = 0; lane < 4; ++lane) {
        Lane& hand = _lanes[lane];
        if (hand.State == Hand::Tapped) {
            // Up on the next frame: a down and an up in one frame would be one press at most.
            Release(lane);
            continue;
        }
        if (hand.State == Hand::Holding) {
            Rhythm::NoteController* held = hand.Held.Get();
            Rhythm::Anchor* tail = held ? held->EndAnchor() : nullptr;
            if (!held || held->IsDestroying() || !tail || tail->Distance + LEAD_STEPS * held->Speed() * step >= line)
                Release(lane);
            continue;
        }
        Rhythm::NoteController* note = front[lane];
        if (!note || frontDistance[lane] + LEAD_STEPS * note->Speed() * step < line) continue;
        Press(lane);
        hand.State = note->IsLongnote ? Hand::Holding : Hand::Tapped;
        hand.Held = note;
    }
}

} // namespace ZP::Autoplay
