/*
 * Finds the scene's sound manager by a tag lookup on each call; nothing is cached, and a missing
 * object and a missing component both end in the same null.
 */
#include "ambience/SceneSounds.h"

#include "audio/SoundManager.h"
#include "core/StageLayers.h"
#include "platform/core/Log.h"

namespace ZP::Ambience {

Audio::SoundManager* SceneSounds(const char* asker)
{
    Engine::GameObject* holder = Engine::GameObject::FindWithTag(Stage::TAG_GAME_CONTROLLER);
    auto* sounds = holder ? holder->GetComponent<Audio::SoundManager>() : nullptr;
    if (!sounds) Engine::Log::Info("{}: no sound effects in this scene (tag \"{}\"); it stays silent", asker,
                                   Stage::TAG_GAME_CONTROLLER);
    return sounds;
}

} // namespace ZP::Ambience
