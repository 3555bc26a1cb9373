#pragma once
// Plays the rhythm lanes as a player would: it watches the notes on screen fall towards the hit
// line and presses a lane's key as a note's head reaches it, holding a long note until its tail
// arrives. Called at the start of a frame, before input is read; its presses are the keys a
// player uses (D F J K for the four lanes).
#include "core/Enums.h"
#include "platform/scene/Object.h"

#include <array>

namespace ZP::Rhythm {
class NoteController;
class RhythmBase;
} // namespace ZP::Rhythm

namespace ZP::Autoplay {

class RhythmPilot {
public:
    // Presses and releases for this frame.
    void Play(Rhythm::RhythmBase& rhythm);
    // Lets go of every lane (the phase is over, or the bot stops).
    void ReleaseAll();

private:
    enum class Hand { Free, Tapped, Holding };
    struct Lane {
        Hand State = Hand::Free;
        Engine::Ref<Rhythm::NoteController> Held;
    };

    void Press(int lane);
    void Release(int lane);

    std::array<Lane, 4> _lanes{};
};

} // namespace ZP::Autoplay
