#pragma once
// The scene's sound effects, on the object tagged "GameController"; null (and a log line) when
// the scene has none.
namespace ZP::Audio {
class SoundManager;
}

namespace ZP::Ambience {

Audio::SoundManager* SceneSounds(const char* asker);

} // namespace ZP::Ambience
