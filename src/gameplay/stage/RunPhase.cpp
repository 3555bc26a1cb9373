#include "gameplay/stage/RunPhase.h"

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/GlobalVariables.h"
#include "core/StageLayers.h"
#include "gameplay/player/PlayerCore.h"
#include "gameplay/player/PlayerMovement.h"
#include "gameplay/stage/ContinueRewind.h"
#include "gameplay/stage/FlagController.h"
#include "gameplay/stage/IRhythmPhase.h"
#include "gameplay/stage/IStageUI.h"
#include "gameplay/stage/PlazaData.h"
#include "gameplay/stage/ProgressPoint.h"
#include "gameplay/stage/StageCamera.h"
#include "gameplay/stage/StageController.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

#include <glm/geometric.hpp>

namespace ZP::Stage {

namespace {

std::vector<Engine::Ref<Engine::GameObject>> Tagged(const char* tag)
{
    std::vector<Engine::Ref<Engine::GameObject>> found;
    for (Engine::GameObject* object : Engine::GameObject::FindGameObjectsWithTag(tag)) found.emplace_back(object);
    return found;
}

} // namespace

void RunPhase::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_flag", _flag);
}

void RunPhase::Awake() { _stage = GetComponent<StageController>(); }

bool RunPhase::IsJumpToSerenata() const
{
    StageController* stage = _stage.Get();
    return stage && stage->Master && stage->Master->JumpToSerenata;
}

Player::PlayerCore* RunPhase::Core() const
{
    StageController* stage = _stage.Get();
    return stage ? stage->GetPlayerCore() : nullptr;
}

void RunPhase::InitiateScenarioElements(Engine::GameObject& stageAsset, Engine::GameObject* plazaTemplate)
{
    StageController& stage = *_stage;
    if (Engine::GameObject* start = Engine::GameObject::FindWithTag(TAG_START)) _stageStart = start->GetTransform();
    if (Engine::GameObject* finish = Engine::GameObject::FindWithTag(TAG_FINISH)) _stageFinish = finish->GetTransform();
    if (!_stageStart || !_stageFinish) {
        Engine::Log::Error("{}: the level has no \"Start\" or no \"Finish\" marker", stageAsset.Name());
        return;
    }

    if (plazaTemplate) {
        Engine::GameObject* plaza = Engine::Instantiate(*plazaTemplate);
        plaza->SetName("SerenataPlaza");
        plaza->GetTransform().SetPosition(_stageFinish->Position());
        if (PlazaData* data = plaza->GetComponent<PlazaData>()) {
            if (IRhythmPhase* rhythm = stage.Rhythm.Get()) rhythm->Plaza = data;
            _stageSerenata = data->SerenataPoint();
        } else {
            Engine::Log::Error("{}: the plaza template has no PlazaData", plazaTemplate->Name());
        }
    }
    if (!_stageSerenata) _stageSerenata = _stageFinish;

    _stageLenght = glm::distance(_stageStart->Position(), _stageFinish->Position());
    _coins = Tagged(TAG_NOTE);
    _progressPoints = Tagged(TAG_PROGRESS_POINT);

    if (IsJumpToSerenata()) {
        for (auto& coin : _coins)
            if (Engine::GameObject* note = coin.Get()) note->SetActive(false);
    } else {
        for (auto& pointObject : _progressPoints) {
            Engine::GameObject* object = pointObject.Get();
            ProgressPoint* point = object ? object->GetComponent<ProgressPoint>() : nullptr;
            if (!point) continue;
            point->StartUp(stage, stage.GetPlayerTransform());
            if (dynamic_cast<ProgressPointFinish*>(point) || !_flag) continue;
            Engine::GameObject* flag = Engine::Instantiate(*_flag, &stageAsset.GetTransform());
            const glm::vec3 grounded = GameUtilities::GetGroundedPosition(
                object->GetTransform().Position(), stage.GetScenarioLayerMask(), &flag->GetTransform());
            flag->GetTransform().SetPosition(grounded + glm::vec3(0.0f, 0.0f, 1.0f));
            if (FlagController* controller = flag->GetComponent<FlagController>()) point->SetFlagAsset(*controller);
        }
    }
    if (auto* finish = _stageFinish->GetComponent<ProgressPointFinish>())
        finish->StartUp(stage, stage.GetPlayerTransform());
    else
        Engine::Log::Error("{}: the \"Finish\" marker has no ProgressPointFinish", stageAsset.Name());

    if (Player::PlayerCore* core = Core()) core->SetPosition(_stageStart->Position());
}

void RunPhase::TeleportToEnding()
{
    if (!_stageFinish) return;
    if (Player::PlayerCore* core = Core()) core->SetPosition(_stageFinish->Position() - glm::vec3(0.5f, 0.0f, 0.0f));
}

void RunPhase::Begin()
{
    _phaseHasBegun = true;
    if (Player::PlayerCore* core = Core())
        if (Player::PlayerMovement* movement = core->Movement()) movement->ToggleRigidBody(true);
    if (Audio::MusicManager* music = _stage->Music.Get()) {
        music->SetRunMusic();
        music->PlayMusic(false);
    }
    NewAttempt(false, true);
}

void RunPhase::NewAttempt(bool startAtProgressPoint, bool skipHoldTime)
{
    StageController& stage = *_stage;
    if (ContinueRewind* rewind = stage.Rewind.Get()) {
        rewind->ToggleGhost(false);
        rewind->SetEnabled(false);
    }
    StageCamera* camera = stage.GetCameraMovement();
    if (camera) camera->SetEnabled(true);
    Engine::Time::SetTimeScale(1.0f);

    if (startAtProgressPoint) {
        _usedContinues = true;
    } else {
        for (auto& coin : _coins)
            if (Engine::GameObject* note = coin.Get()) note->SetActive(true);
        for (auto& point : _progressPoints)
            if (Engine::GameObject* object = point.Get()) object->SetActive(true);
        if (_stageStart) _startPosition = _stageStart->Position();
        _hasProgressPoint = false;
        if (IStageUI* ui = stage.UI.Get()) ui->UpdateRunHUD(0);
        else stage.UpdateCurrentPickUps(0);
        _attempts += 1;
    }

    if (Player::PlayerCore* core = Core()) core->SetPosition(_startPosition);
    if (camera) camera->MoveCamera(true);

    if (skipHoldTime) {
        StartRunning();
    } else {
        if (!startAtProgressPoint)
            if (ParallaxController* parallax = stage.Parallax.Get()) parallax->ResetParallax();
        if (Audio::MusicManager* music = stage.Music.Get()) music->VolumeUp();
        const float hold = startAtProgressPoint ? HOLD_TIME_CONTINUE : HOLD_TIME;
        if (IStageUI* ui = stage.UI.Get()) ui->AnimateWorldCanvas(hold);
        CancelInvoke("StartRunning");
        Invoke("StartRunning", hold);
    }
    Engine::Screen::SetSleepTimeout(Engine::Screen::NEVER_SLEEP);
}

void RunPhase::StartRunning()
{
    if (IStageUI* ui = _stage->UI.Get()) ui->HidePlayerCoins();
    if (Player::PlayerCore* core = Core()) core->SetPlayerCoreActive(true);
}

void RunPhase::BeginAtSerenata()
{
    _phaseHasBegun = true;
    Player::PlayerCore* core = Core();
    if (core)
        if (Player::PlayerMovement* movement = core->Movement()) movement->ToggleRigidBody(true);
    StageCamera* camera = _stage->GetCameraMovement();
    if (camera) camera->SetEnabled(true);
    Engine::Time::SetTimeScale(1.0f);
    if (Engine::Transform* player = _stage->GetPlayerTransform()) _startPosition = player->Position();
    if (core) core->SetPosition(_startPosition);
    if (camera) camera->MoveCamera(true);
    if (core) core->SetPlayerCoreActive(true);
    Engine::Screen::SetSleepTimeout(Engine::Screen::NEVER_SLEEP);
}

void RunPhase::PickUpNote()
{
    StageController& stage = *_stage;
    if (Audio::SoundManager* sound = stage.Sound.Get()) sound->PlayPickUp();
    if (IStageUI* ui = stage.UI.Get()) ui->UpdateRunHUD(1);
    else stage.UpdateCurrentPickUps(stage.CurrentPickUps + 1);
    stage.AddStageCoins(GlobalVariables::RUN_PICKUP_COINS, false);
}

void RunPhase::CallPlayCheckPoint()
{
    if (Audio::SoundManager* sound = _stage->Sound.Get()) sound->PlayCheckPoint();
}

void RunPhase::ProgressPointReached(glm::vec3 position, bool reachedStageEnd)
{
    StageController& stage = *_stage;
    if (Engine::Transform* player = stage.GetPlayerTransform()) {
        const glm::vec3 runner = player->Position();
        if (glm::distance(position, runner) < glm::distance(_startPosition, runner)) _startPosition = position;
    }
    if (reachedStageEnd) {
        stage.RunPhaseCompleted();
        const glm::vec3 serenata = _stageSerenata ? _stageSerenata->Position() : position;
        if (StageCamera* camera = stage.GetCameraMovement()) camera->FinishLineReached();
        if (ParallaxController* parallax = stage.Parallax.Get()) parallax->FinishLineReached(serenata);
        if (Player::PlayerCore* core = Core()) core->FinishLineReached(serenata.x);
        if (IStageUI* ui = stage.UI.Get()) ui->StartUILayoutModification();
    }
    _hasProgressPoint = true;
}

float RunPhase::GetStageProgress()
{
    Engine::Transform* player = _stage ? _stage->GetPlayerTransform() : nullptr;
    if (!player || !_stageStart || _stageLenght <= 0.0f) return 0.0f;
    return glm::distance(player->Position(), _stageStart->Position()) / _stageLenght;
}

void RunPhase::PhaseEnded(bool failed)
{
    StageController& stage = *_stage;
    Player::PlayerCore* core = Core();
    if (core) core->SetPlayerCoreActive(false);
    if (failed) {
        if (IStageUI* ui = stage.UI.Get()) ui->ToggleDeath(true, false);
        if (Audio::MusicManager* music = stage.Music.Get()) music->VolumeDown(false);
        if (core) _startPosition = core->GetGroundedPosition(_startPosition);
        if (StageCamera* camera = stage.GetCameraMovement()) camera->SetEnabled(false);
        if (ContinueRewind* rewind = stage.Rewind.Get()) {
            rewind->SetEnabled(true);
            if (Engine::Transform* player = stage.GetPlayerTransform()) rewind->SetPoints(player->Position(), _startPosition);
        }
        Engine::Screen::SetSleepTimeout(SYSTEM_SLEEP_TIMEOUT);
        return;
    }
    _phaseCompleted = true;
    if (IStageUI* ui = stage.UI.Get()) ui->DestroyWorldCanvas();
    if (ContinueRewind* rewind = stage.Rewind.Get()) rewind->Destroy();
    if (ParallaxController* parallax = stage.Parallax.Get()) parallax->StopMovement();
    if (core) core->RunPhaseCompleted();
    if (!IsJumpToSerenata())
        if (Audio::MusicManager* music = stage.Music.Get()) music->FadeOutMusic();
    stage.BeginRhythmPhase(_stageSerenata ? _stageSerenata->Position() : GetTransform().Position());
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::RunPhase, "RunPhase", ZP_METHOD(ZP::Stage::RunPhase, StartRunning))
