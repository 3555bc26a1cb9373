/*
 * Builds and caches the bot's slices of the course. A lookup that misses casts rays down and up at
 * that slice's x, pairs the hits of each collider into a vertical span, and sorts the spans by
 * layer, tag and component. Notes and rings get ids on first sight, so the same object keeps its
 * id in neighbouring slices. Those ids and the cached slices belong together and are valid only
 * until the next reset.
 */
#include "autoplay/CourseMap.h"

#include "core/StageLayers.h"
#include "gameplay/player/Death.h"
#include "gameplay/stage/Trampoline.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace ZP::Autoplay {

namespace {

constexpr uint32_t SEEN_LAYERS = Engine::Physics::LayerMask({Stage::LAYER_SCENARIO, Stage::LAYER_INTERACTIVE});

} // namespace

// Slices hold ids that index the note and ring tables, so all of them are cleared together; a
// surviving slice would point at the wrong notes.
void CourseMap::Reset(float originX, float referenceY)
{
    _originX = originX;
    _referenceY = referenceY;
    _slices.clear();
    _notes.clear();
    _noteIds.clear();
    _ringIds.clear();
    _fixedNotes.clear();
}

void CourseMap::SetSliceForTesting(int index, Slice slice)
{
    // Ids are copied before the slice is moved from on the next line.
    for (const Span& note : slice.Notes) _fixedNotes.push_back(note.Id);
    _slices[index] = std::move(slice);
}

// Rounds to the nearest slice: with the origin at 2.0, x = 2.26 gives 2.6 and so slice 3, at 2.3.
// Left of the origin the index is negative.
int CourseMap::IndexOf(float x) const { return static_cast<int>(std::lround((x - _originX) / SPACING)); }

const Slice& CourseMap::At(int index)
{
    auto found = _slices.find(index);
    if (found != _slices.end()) return found->second;
    // An unordered_map keeps references valid across insertions, so a returned slice survives
    // later lookups until Reset.
    return _slices.emplace(index, Measure(XOf(index))).first->second;
}

bool CourseMap::NoteActive(int note) const
{
    if (std::find(_fixedNotes.begin(), _fixedNotes.end(), note) != _fixedNotes.end()) return true;
    if (note < 0 || note >= static_cast<int>(_notes.size())) return false;
    Engine::GameObject* object = _notes[note].Get();
    return object && object->ActiveInHierarchy();
}

int CourseMap::NoteIndex(Engine::GameObject& object)
{
    // The size is read before the push, so a new id equals the position its reference takes in
    // _notes.
    auto [it, added] = _noteIds.emplace(object.InstanceId(), static_cast<int>(_notes.size()));
    if (added) _notes.emplace_back(&object);
    return it->second;
}

int CourseMap::RingIndex(Engine::GameObject& object)
{
    return _ringIds.emplace(object.InstanceId(), static_cast<int>(_ringIds.size())).first->second;
}

Slice CourseMap::Measure(float x)
{
    const float top = _referenceY + VERTICAL_REACH;
    const float bottom = _referenceY - VERTICAL_REACH;
    const float length = top - bottom;
    const auto triggers = Engine::QueryTriggerInteraction::Collide;
    const auto down = Engine::Physics::RaycastAll({x, top, 0.0f}, {0, -1, 0}, length, SEEN_LAYERS, triggers);
    const auto up = Engine::Physics::RaycastAll({x, bottom, 0.0f}, {0, 1, 0}, length, SEEN_LAYERS, triggers);

    // A collider's extent is where the downward ray enters it (its top) down to where the
    // upward ray enters it (its bottom); one the rays start inside reaches the cast's end.
    std::unordered_map<Engine::Collider*, Span> spans;
    // For a platform from 1 to 2 with reference height 0, this stores {-60, 2}; the upward hit
    // then raises Bottom to 1.
    for (const auto& hit : down) spans[hit.Collider] = {bottom, hit.Point.y};
    for (const auto& hit : up) {
        auto [it, added] = spans.try_emplace(hit.Collider, Span{hit.Point.y, top});
        if (!added) it->second.Bottom = hit.Point.y;
    }

    Slice slice;
    for (const auto& hit : down) {
        auto it = spans.find(hit.Collider);
        if (it == spans.end()) continue;
        Classify(*hit.Collider, it->second, slice);
        // Erasing keeps a collider from being listed twice and leaves only those the downward ray
        // never entered.
        spans.erase(it);
    }
    for (auto& [collider, span] : spans) Classify(*collider, span, slice);
    return slice;
}

void CourseMap::Classify(Engine::Collider& collider, Span span, Slice& slice)
{
    Engine::GameObject& object = collider.GetGameObject();
    if (!collider.IsTrigger()) {
        // Solid colliders on the interactive layer are dropped: only scenario terrain blocks or
        // carries.
        if (object.Layer() == Stage::LAYER_SCENARIO) slice.Solids.push_back(span);
        return;
    }
    if (object.CompareTag(Stage::TAG_NOTE)) {
        span.Id = NoteIndex(object);
        slice.Notes.push_back(span);
    } else if (object.CompareTag(Stage::TAG_INTERACTIVE)) {
        if (object.GetComponent<Player::Death>()) {
            slice.Lethal.push_back(span);
        } else if (auto* trampoline = object.GetComponent<Stage::Trampoline>()) {
            if (trampoline->IsMidAir()) {
                span.Id = RingIndex(object);
                slice.Rings.push_back(span);
            } else {
                slice.Boosts.push_back(span);
            }
        }
    }
}

} // namespace ZP::Autoplay
