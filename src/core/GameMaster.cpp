/*
 * Changes the save model in memory first and writes it out through the DataStorage functions, at
 * once or when a caller asks. Awake loads progress and wallet, then Start adds the shared audio
 * source and starts the online services. Scene changes are handed to a SceneTransition object,
 * which reports back through LoadSceneCompleted. The stage, character and scope setters touch
 * session state only and save nothing.
 */
#include "core/GameMaster.h"

#include "core/GameUtilities.h"
#include "core/SceneTransition.h"
#include "datastorage/Records.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Time.h"
#include "platform/services/Analytics.h"

namespace ZP {

// The object is marked to survive scene loads first. Data is then reset to defaults before the two
// loads fill it, so nothing from an earlier state is left in it.
void GameMaster::Awake()
{
    Engine::SceneManager::DontDestroyOnLoad(GetGameObject());
    Data = DataStorage::DataStorage{};
    LoadPlayerConfiguration();
    LoadWalletConfiguration();
}

// The audio source is created here, not in Awake, so PlaySound is silent until Start has run.
void GameMaster::Start()
{
    auto* source = GetGameObject().AddComponent<Engine::Audio::AudioSource>();
    source->Loop = false;
    source->PlayOnAwake = false;
    _masterAudioSource = source;
    StartServices();
}

void GameMaster::StartServices()
{
    // The start runs in the background; its failure is logged and the game goes on.
    Engine::Services::InitializeAsync(_environment, [](std::optional<std::string> error) {
        if (error) Engine::Log::Error("Services initialization FAILED [{}]", *error);
    });
}

// Accepts one transition at a time. A call made while TransitionCanvas is set changes nothing, not
// even the time scale, so callers can't count on their scene index being used.
void GameMaster::LoadScene(int sceneIndex, float fadeIn, float fadeOut, Engine::Color color, bool quitApp)
{
    if (TransitionCanvas) return;
    // Must be cleared before the fade begins: SceneTransition polls this flag after the load, and
    // a true left by the old scene would uncover the new one too early.
    SceneReady = false;
    // Puts normal speed back, so a pause or slow motion doesn't carry over into the next scene.
    Engine::Time::SetTimeScale(1.0f);
    SceneTransition& transition = GameUtilities::LoadScene();
    TransitionCanvas = &transition.StartUp(sceneIndex, fadeIn, fadeOut, color, quitApp);
}

// Called by SceneTransition when its fade-out ends. Until then LoadScene drops new requests, even
// though the new scene is already partly visible.
void GameMaster::LoadSceneCompleted(int /*sceneIndex*/) { TransitionCanvas.Reset(); }

// There is one shared source, so a new clip cuts off the one still playing.
void GameMaster::PlaySound(std::shared_ptr<Engine::Audio::AudioClip> clip)
{
    auto* source = _masterAudioSource.Get();
    if (!source) return;
    source->Stop();
    source->Clip = std::move(clip);
    source->Play();
}

GameMaster& GameMaster::SetActiveStage(std::shared_ptr<Gamedata::DataStageItem> stage)
{
    ActiveStage = std::move(stage);
    return *this;
}

GameMaster& GameMaster::SetActiveMariachi(Gamedata::Mariachi mariachi)
{
    ActiveMariachi = mariachi;
    return *this;
}

// Replaces any earlier scope; the stage list is moved into the new one.
void GameMaster::CreateStageScope(Gamedata::StageList stageSet, StageType type, int32_t index)
{
    CurrentStageScope.emplace(std::move(stageSet), type, index);
}

// An unchanged value returns before the save, so passing `save` as true then writes nothing.
void GameMaster::SetStageResource(const std::string& resource, bool save)
{
    if (resource == Data.progress.data.last_played) return;
    Data.progress.data.last_played = resource;
    if (save) SavePlayerConfiguration();
}

// Changes memory only; SavePlayerConfiguration has to be called for it to last. The id is not
// checked against the character table.
void GameMaster::SetCharacter(const std::string& resource)
{
    if (resource != Data.progress.data.current_character) Data.progress.data.current_character = resource;
}

// With `current` true, `value` is ignored and the selected character's id is looked up. An id
// without an entry is logged and gives an empty string, which callers must handle.
std::string GameMaster::GetSkinResource(bool current, const std::string& value) const
{
    const std::string& id = current ? Data.progress.data.current_character : value;
    if (const auto* config = Data.progress.dic_characters_config.Find(id)) return config->skin;
    Engine::Log::Info("GetSkinResource unexpected value: {}", id);
    return {};
}

std::string GameMaster::GetInstrumentResource(bool current, const std::string& value) const
{
    const std::string& id = current ? Data.progress.data.current_character : value;
    if (const auto* config = Data.progress.dic_characters_config.Find(id)) return config->instrument;
    Engine::Log::Info("GetInstrumentResource unexpected value: {}", id);
    return {};
}

// Changes an existing entry in memory and writes nothing to the store. An unknown id is logged,
// and no entry is created for it.
void GameMaster::SetSkin(const std::string& resource, bool current, const std::string& value)
{
    const std::string& id = current ? Data.progress.data.current_character : value;
    if (auto* config = Data.progress.dic_characters_config.Find(id)) config->skin = resource;
    else Engine::Log::Info("SetSkin unexpected value: {}", id);
}

void GameMaster::SetInstrument(const std::string& resource, bool current, const std::string& value)
{
    const std::string& id = current ? Data.progress.data.current_character : value;
    if (auto* config = Data.progress.dic_characters_config.Find(id)) config->instrument = resource;
    else Engine::Log::Info("SetInstrument unexpected value: {}", id);
}

// `coins` is a signed change, not a new total: 120 coins with -50 leaves 70. Pass `save` as false
// to group several changes under one later save.
void GameMaster::ModifyPlayerCoins(int32_t coins, bool save)
{
    Data.wallet.data.coins += coins;
    if (save) SaveWalletConfiguration();
}

// Waves and score are separate records. With 10 waves and 500 points stored, a run of 12 waves and
// 450 points stores 12 and 500, then saves once; a run that only ties saves nothing.
void GameMaster::SetEndlessHiScore(int32_t waves, int32_t score)
{
    bool rose = false;
    if (waves > Data.wallet.data.run_waves) Data.wallet.data.run_waves = waves, rose = true;
    if (score > Data.wallet.data.run_coins) Data.wallet.data.run_coins = score, rose = true;
    if (rose) SaveWalletConfiguration();
}

void GameMaster::SetSerenataHiScore(int32_t waves, int32_t score)
{
    bool rose = false;
    if (waves > Data.wallet.data.rhythm_waves) Data.wallet.data.rhythm_waves = waves, rose = true;
    if (score > Data.wallet.data.rhythm_coins) Data.wallet.data.rhythm_coins = score, rose = true;
    if (rose) SaveWalletConfiguration();
}

// Turns the flag off and saves on the first call; later calls find it false and skip the write.
void GameMaster::SetViewMenuCredits()
{
    if (!Data.progress.data.view_credits_flag) return;
    Data.progress.data.view_credits_flag = false;
    SavePlayerConfiguration();
}

void GameMaster::LoadPlayerConfiguration() { DataStorage::LoadPlayerConfiguration(Data); }
void GameMaster::LoadWalletConfiguration() { DataStorage::LoadWalletConfiguration(Data); }
void GameMaster::SavePlayerConfiguration() { DataStorage::SavePlayerConfiguration(Data); }
void GameMaster::SaveWalletConfiguration() { DataStorage::SaveWalletConfiguration(Data); }
void GameMaster::SaveSkins() { DataStorage::SaveSkins(Data); }
void GameMaster::SaveAchievementsConfiguration() { DataStorage::SaveAchievementsConfiguration(Data); }

} // namespace ZP

ZP_DEFINE_COMPONENT(ZP::GameMaster, "GameMaster")
