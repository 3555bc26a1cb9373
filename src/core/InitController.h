#pragma once
// The boot scene's controller: creates the game master, makes sure the boot audio is on the
// device (with a download progress label, and an error panel and a retry every 5 s on
// failure), plays it and fades to the main menu.
#include "platform/assets/RemoteAssets.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Coroutine.h"
#include "platform/ui/Widgets.h"

#include <optional>
#include <string>

namespace ZP {

class GameMaster;

class InitController : public Engine::Behaviour {
    ZP_COMPONENT(InitController, Engine::Behaviour)
public:
    inline static const std::string BOOT_AUDIO_KEY = "load_complete";
    static constexpr float RETRY_SECONDS = 5.0f;

    // The label text for a download status, or empty below 2 %.
    static std::string ProgressText(const Engine::Assets::DownloadStatus& status);

    void Reflect(Engine::Reflector& r) override;
    void Start() override;

    void StartUp();
    void ExitInit();
    void RequestTrackComplete(const Engine::Assets::AssetRequest& request);

private:
    Engine::Coroutine LoadAudioAssets();
    void SetLabel(std::string text);

    Engine::Ref<GameMaster> _master;
    float _initScreenDuration = 2.0f;
    float _fadeOutDuration = 1.0f;
    float _menuFadeInDuration = 2.0f;
    Engine::Color _fadeOutColor = Engine::Color::White();
    Engine::Ref<Engine::UI::Text> _progress;
    Engine::Ref<Engine::GameObject> _error;
    std::optional<Engine::CoroutineHandle> _loading;
    Engine::Ref<Engine::Audio::AudioSource> _as;
};

} // namespace ZP
