#pragma once
// What the bot sees of the course ahead: thin vertical slices of the side view at a fixed
// spacing, each listing the solid terrain, lethal volumes, jump boosts and notes that cross
// it. Slices are measured lazily with physics ray casts (down for the tops, up for the
// bottoms) against the scenario and interactive layers, and kept until the next attempt.
#include "platform/scene/Object.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Engine {
class Collider;
class GameObject;
} // namespace Engine

namespace ZP::Autoplay {

// A vertical extent of one collider in a slice, world units.
struct Span {
    float Bottom = 0.0f;
    float Top = 0.0f;
    // Which note or ring this is (an index per kind); -1 for the rest.
    int Id = -1;
    bool Overlaps(float bottom, float top) const { return Bottom < top && Top > bottom; }
};

struct Slice {
    std::vector<Span> Solids;  // terrain that blocks and carries the runner
    std::vector<Span> Lethal;  // trigger volumes that kill on entry
    std::vector<Span> Boosts;  // ground trampolines: the next jump from inside is stronger
    std::vector<Span> Rings;   // air trampolines: one extra jump while inside
    std::vector<Span> Notes;   // collectible notes
};

class CourseMap {
public:
    static constexpr float SPACING = 0.1f;
    // How far above and below the reference height the casts look.
    static constexpr float VERTICAL_REACH = 60.0f;

    // Forgets every slice; slice 0 sits at `originX`, casts span referenceY +- VERTICAL_REACH.
    void Reset(float originX, float referenceY);

    int IndexOf(float x) const;
    float XOf(int index) const { return _originX + static_cast<float>(index) * SPACING; }
    float OriginX() const { return _originX; }
    // Lowest height the casts reach: below it the runner has fallen out of the world.
    float FloorY() const { return _referenceY - VERTICAL_REACH; }

    const Slice& At(int index);

    // Whether a note is still there to collect (notes are deactivated when picked up).
    bool NoteActive(int note) const;
    size_t NoteCount() const { return _notes.size(); }
    size_t SliceCount() const { return _slices.size(); }

    // Replaces the physics casts with a fixed slice (tests of the planner); its notes count as
    // present until the map is reset.
    void SetSliceForTesting(int index, Slice slice);

private:
    Slice Measure(float x);
    void Classify(Engine::Collider& collider, Span span, Slice& slice);
    int NoteIndex(Engine::GameObject& object);
    int RingIndex(Engine::GameObject& object);

    float _originX = 0.0f;
    float _referenceY = 0.0f;
    std::unordered_map<int, Slice> _slices;
    std::vector<Engine::Ref<Engine::GameObject>> _notes;
    std::unordered_map<uint64_t, int> _noteIds;
    std::unordered_map<uint64_t, int> _ringIds;
    std::vector<int> _fixedNotes;
};

} // namespace ZP::Autoplay
