#pragma once
// The template builders behind RegisterTemplates (one per kind of template).
#include <string_view>

namespace Engine {
class GameObject;
}

namespace ZP::Characters {

// "Characters/<mariachi>_<skin>": the model with its CharacterAsset and animator.
void BuildCharacter(Engine::GameObject& root, std::string_view mariachi, std::string_view skin);
// "Sombreros/<mariachi>_<skin>": the sombrero that flies off, with its physics body.
void BuildFlyingSombrero(Engine::GameObject& root, std::string_view mariachi, std::string_view skin);
// "Instruments/<id>" (held, with its InstrumentAsset), "Instruments/Rigid/<id>" (the physics
// copy), and for instruments that have one "Instruments/Offhand/<id>" and its physics copy
// "Instruments/Rigid/<id>_offhand".
void BuildInstrument(Engine::GameObject& root, std::string_view id);
void BuildRigidInstrument(Engine::GameObject& root, std::string_view id);
bool HasOffhand(std::string_view id);
void BuildOffhand(Engine::GameObject& root, std::string_view id);
void BuildRigidOffhand(Engine::GameObject& root, std::string_view id);
// "Fx/<name>" for the names in EFFECT_NAMES.
inline constexpr std::string_view EFFECT_NAMES[] = {"dust",   "trail", "jump_wave",  "trampoline_jump",
                                                    "impact", "shock", "gain_coins", "shadow"};
void BuildEffect(Engine::GameObject& root, std::string_view name);

// The face atlases (textures "faces_human", "faces_skull") and their materials.
void RegisterFaceAtlases();
inline constexpr std::string_view FACE_MATERIAL_HUMAN = "character_face";
inline constexpr std::string_view FACE_MATERIAL_SKULL = "character_face_skull";

} // namespace ZP::Characters
