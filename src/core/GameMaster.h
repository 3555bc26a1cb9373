#pragma once
// The one object that lives through every scene change: the save model, the stage and
// character being played, the scopes chosen in the menu, interface sounds and the scene-change
// entry point. Reached through GameUtilities::GetGameMaster().
#include "core/GameData.h"
#include "core/ILanguageManager.h"
#include "core/ISaveData.h"
#include "core/ServiceFactory.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"

#include <memory>
#include <optional>
#include <string>

namespace ZP {

class GameMaster : public Engine::Behaviour {
    ZP_COMPONENT(GameMaster, Engine::Behaviour)
public:
    bool ShowIntro = true;
    bool SceneReady = false;
    bool JumpToSerenata = false;
    Engine::Ref<Engine::GameObject> TransitionCanvas;
    std::optional<Gamedata::Mariachi> ActiveMariachi;
    std::optional<Gamedata::StageScope> CurrentStageScope;
    std::optional<Gamedata::SkinScope> CurrentSkinScope;
    std::shared_ptr<Gamedata::DataStageItem> ActiveStage;

    // The save model (the store folder reaches its records through DataStorage::Of).
    ISaveData& Data() const { return *_data; }
    // The language manager, made when the game master is (the language folder reaches it
    // through Language::Manager()).
    ILanguageManager& Language() const { return *_language; }

    int32_t PlayerCoins() const { return _data->Coins(); }
    const std::string& StageResource() const { return _data->LastPlayed(); }
    const std::string& PlayerCharacterResource() const { return _data->CurrentCharacter(); }
    int32_t EndlessHighWave() const { return _data->RunWaves(); }
    int32_t EndlessHighScore() const { return _data->RunCoins(); }
    int32_t SerenataHighWave() const { return _data->RhythmWaves(); }
    int32_t SerenataHighScore() const { return _data->RhythmCoins(); }
    bool ViewCreditsButtonNew() const { return _data->ViewCreditsFlag(); }

    // Starts a fade to `sceneIndex` unless one is already running (then the call is dropped).
    void LoadScene(int sceneIndex, float fadeIn, float fadeOut, Engine::Color color, bool quitApp);
    void LoadSceneCompleted(int sceneIndex);
    void PlaySound(std::shared_ptr<Engine::Audio::AudioClip> clip);

    GameMaster& SetActiveStage(std::shared_ptr<Gamedata::DataStageItem> stage);
    GameMaster& SetActiveMariachi(Gamedata::Mariachi mariachi);
    void CreateStageScope(Gamedata::StageList stageSet, StageType type, int32_t index);
    void DestroyStageScope() { CurrentStageScope.reset(); }

    void SetStageResource(const std::string& resource, bool save);
    void SetCharacter(const std::string& resource);
    std::string GetSkinResource(bool current, const std::string& value) const;
    std::string GetInstrumentResource(bool current, const std::string& value) const;
    void SetSkin(const std::string& resource, bool current, const std::string& value);
    void SetInstrument(const std::string& resource, bool current, const std::string& value);
    // Adds `coins` (negative to spend), held between 0 and INT32_MAX; saves the wallet when asked.
    void ModifyPlayerCoins(int32_t coins, bool save);
    void SetEndlessHiScore(int32_t waves, int32_t score);
    void SetSerenataHiScore(int32_t waves, int32_t score);
    void SetViewMenuCredits();

    void LoadPlayerConfiguration();
    void LoadWalletConfiguration();
    void SavePlayerConfiguration();
    void SaveWalletConfiguration();
    void SaveSkins();
    void SaveAchievementsConfiguration();

    // Null until Start has added the source.
    Engine::Audio::AudioSource* MasterAudioSource() const { return _masterAudioSource.Get(); }
    const std::string& Environment() const { return _environment; }

    void Awake() override;
    void Start() override;

private:
    void StartServices();

    std::unique_ptr<ISaveData> _data = ServiceFactory<ISaveData>::Create("save store");
    std::unique_ptr<ILanguageManager> _language;
    Engine::Ref<Engine::Audio::AudioSource> _masterAudioSource;
    std::string _environment = "production";
};

} // namespace ZP
