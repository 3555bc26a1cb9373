/*
 * Runs the boot sequence as a chain of delayed calls around one asset load. Start waits, StartUp
 * launches the loading coroutine, and the request's callback either schedules ExitInit or shows
 * the error and schedules StartUp again. The coroutine only updates the label while it waits;
 * success and failure are decided in the callback.
 */
#include "core/InitController.h"

#include "core/Boot.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"

#include <fmt/format.h>

namespace ZP {

// Rounds up, so 0.424 shows as 43%, while 0.005 becomes 1 and gives no text. Sizes are whole
// decimal megabytes: 3,900,000 bytes shows as 3Mb.
std::string InitController::ProgressText(const Engine::Assets::DownloadStatus& status)
{
    const int32_t percent = Engine::Mathf::CeilToInt(status.Percent * 100.0f);
    if (percent < 2) return {};
    return fmt::format("Loading Audio Assets [ {}Mb / {}Mb ] ({}%)", status.DownloadedBytes / 1'000'000,
                       status.TotalBytes / 1'000'000, percent);
}

void InitController::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_initScreenDuration", _initScreenDuration);
    r.Field("_fadeOutDuration", _fadeOutDuration);
    r.Field("_menuFadeInDuration", _menuFadeInDuration);
    r.Field("_fadeOutColor", _fadeOutColor);
    r.Field("_progress", _progress);
    r.Field("_error", _error);
}

void InitController::Start()
{
    if (auto* progress = _progress.Get()) progress->GetGameObject().SetActive(false);
    if (auto* error = _error.Get()) error->SetActive(false);
    _master = &GameUtilities::GetGameMaster();
    _as = GetComponent<Engine::Audio::AudioSource>();
    // The screen time is split around the load: with the default 2 s, 0.6 s pass before it and 1.4
    // s after it succeeds. Loading time comes on top.
    Invoke("StartUp", _initScreenDuration * 0.3f);
}

// Also the retry entry point. A coroutine still running is stopped first, so two never drive the
// label together.
void InitController::StartUp()
{
    if (_loading) StopCoroutine(*_loading);
    _loading = StartCoroutine(LoadAudioAssets());
}

// Unchanged text returns early, which keeps the per-frame polling from logging the same line again
// and again.
void InitController::SetLabel(std::string text)
{
    auto* progress = _progress.Get();
    if (!progress || progress->GetText() == text) return;
    if (!text.empty()) Engine::Log::Info("{}", text);
    progress->SetText(std::move(text));
}

Engine::Coroutine InitController::LoadAudioAssets()
{
    if (auto* error = _error.Get()) error->SetActive(false);
    if (auto* progress = _progress.Get()) {
        progress->SetText({});
        progress->GetGameObject().SetActive(true);
    }
    // The request can outlive this controller, so the callback holds a reference that it checks
    // and not a bare `this`.
    Engine::Ref<InitController> self(this);
    auto request = Engine::Assets::Loader().LoadAsset(BOOT_AUDIO_KEY, [self](const Engine::Assets::AssetRequest& done) {
        if (auto* controller = self.Get()) controller->RequestTrackComplete(done);
    });
    while (!request->IsDone()) {
        const std::string text = ProgressText(request->Status());
        if (!text.empty()) SetLabel(text);
        co_await Engine::NextFrame{};
    }
    // Forgets the finished coroutine, so the next StartUp doesn't try to stop it.
    _loading.reset();
}

// Hides the label on both outcomes, then branches. Only success leads to ExitInit; a failure
// repeats for as long as the load keeps failing.
void InitController::RequestTrackComplete(const Engine::Assets::AssetRequest& request)
{
    if (auto* progress = _progress.Get()) {
        progress->SetText("Loading Audio Assets <b>Completed</b>");
        progress->GetGameObject().SetActive(false);
    }
    if (request.Succeeded()) {
        Engine::Log::Info("Loading Audio Assets Completed");
        if (auto* source = _as.Get()) {
            source->Clip = request.As<Engine::Audio::AudioClip>();
            source->Play();
        }
        Invoke("ExitInit", _initScreenDuration * 0.7f);
        return;
    }
    if (auto* error = _error.Get()) error->SetActive(true);
    Invoke("StartUp", RETRY_SECONDS);
}

// The durations are named from each scene's side: _fadeOutDuration is the time to cover the boot
// scene, and _menuFadeInDuration the time to uncover the next one.
void InitController::ExitInit()
{
    // A stage chosen before the boot ended (on the command line) opens instead of the menu.
    if (auto* master = _master.Get())
        master->LoadScene(master->ActiveStage ? SCENE_STAGE : SCENE_MENU, _fadeOutDuration, _menuFadeInDuration,
                          _fadeOutColor, false);
}

} // namespace ZP

// Invoke finds these two methods by name, so a rename must be made here and in the Invoke calls as
// well.
ZP_DEFINE_COMPONENT(ZP::InitController, "InitController", ZP_METHOD(ZP::InitController, StartUp),
                    ZP_METHOD(ZP::InitController, ExitInit))
