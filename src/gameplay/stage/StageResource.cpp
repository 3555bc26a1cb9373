/*
 * Loads one level's content into the stage controller and then removes itself. Start finds the
 * controller by its tag, sets up ambience and backdrop, and sends off five asset requests. The
 * answers fill members of this component and count down one shared counter, in whatever order they
 * arrive. The answer that brings the counter to zero hands beats, notes and clips to components on
 * the controller's object, reports the level as loaded and destroys this component.
 */
#include "gameplay/stage/StageResource.h"

#include "ambience/AmbienceFx.h"
#include "ambience/ParallaxController.h"
#include "audio/BeatTracker.h"
#include "audio/MusicManager.h"
#include "audio/StageUtilities.h"
#include "core/GameMaster.h"
#include "core/GameUtilities.h"
#include "core/StageLayers.h"
#include "gameplay/stage/IRhythmPhase.h"
#include "gameplay/stage/MaterialLibrary.h"
#include "gameplay/stage/StageController.h"
#include "platform/assets/RemoteAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"

namespace ZP::Stage {

namespace {

constexpr const char* PARALLAX_OBJECT_NAME = "Parallax";

// With no game master, or a game master without an active mariachi, the name falls back to tito,
// so a melody key can be built in both cases.
std::string ActiveMariachiName()
{
    if (GameUtilities::HasGameMaster())
        if (const auto& mariachi = GameUtilities::GetGameMaster().ActiveMariachi)
            return Gamedata::EnumName(*mariachi);
    Engine::Log::Info("Stage resource: no active mariachi; the melody of {} is used",
                      Gamedata::EnumName(Gamedata::Mariachi::tito));
    return Gamedata::EnumName(Gamedata::Mariachi::tito);
}

} // namespace

// The quoted names are the keys used in the level data, so renaming one here cuts off the levels
// that already set it.
void StageResource::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_ambience", _ambience);
    r.Field("_runTrack", _runTrack);
    r.Field("_runNotes", _runNotes);
    r.Field("_rhythmBgTrack", _rhythmBgTrack);
    r.Field("_rhythmTrackPrefix", _rhythmTrackPrefix);
    r.Field("_rhythmNotes", _rhythmNotes);
    r.Field("_rhythmNotesDuration", _rhythmNotesDuration);
}

// The key is built anew on each call: prefix "_" and a mariachi named "tito" give "_tito". A
// change of mariachi after RequestContent changes this key but not the clip already asked for.
std::string StageResource::MelodyKey() const { return _rhythmTrackPrefix + ActiveMariachiName(); }

void StageResource::Start()
{
    Engine::GameObject* holder = Engine::GameObject::FindWithTag(TAG_GAME_CONTROLLER);
    StageController* stage = holder ? holder->GetComponent<StageController>() : nullptr;
    if (!stage) {
        Engine::Log::Error("Stage resource {}: no stage controller (tag \"{}\") to load into", GetGameObject().Name(),
                           TAG_GAME_CONTROLLER);
        // Without a controller there is nothing to load into, so the component goes before it has
        // requested anything.
        Engine::Destroy(this);
        return;
    }
    // Set before RequestContent, because RequestDone reads it when the last answer comes in. It is
    // a Ref, so a controller destroyed during loading reads as null there.
    _stage = stage;
    StartAmbience(*stage);
    RequestContent();
}

void StageResource::StartAmbience(StageController& stage)
{
    // The material library on the controller's object is optional; without one the default entries
    // are resolved instead.
    const auto* library = stage.GetGameObject().GetComponent<MaterialLibrary>();
    const std::vector<DynamicMaterial> materials =
        library ? library->Materials() : MaterialLibrary::Resolve(MaterialLibrary::DefaultEntries());
    if (!_ambience) {
        Engine::Log::Error("Stage resource {}: no ambience (\"_ambience\": {{\"resource\": \"Ambience/<name>\"}}); "
                           "the stage plays in plain light without a backdrop",
                           GetGameObject().Name());
        // The added component gives the dereference below something to point at, and Ambience()
        // returns it from now on.
        _ambience = GetGameObject().AddComponent<StageAmbience>();
    }
    const StageAmbience& ambience = *_ambience;
    Audio::StageUtilities::AmbienceStartUp(materials, ambience, &stage.GetTransform());

    Engine::GameObject* parallax = Engine::GameObject::Create(PARALLAX_OBJECT_NAME);
    parallax->AddComponent<Ambience::ParallaxController>()->StartUp(ambience.foreGround.Get(),
                                                                     ambience.backGround.Get(), stage);

    // The effects template is optional: a level without one skips this block and logs nothing.
    if (Engine::GameObject* effects = ambience.fxManager.Get()) {
        Engine::GameObject* instance = Engine::Instantiate(*effects);
        if (auto* fx = instance ? instance->GetComponent<Ambience::AmbienceFx>() : nullptr)
            fx->StartUp(stage, nullptr);
        else
            Engine::Log::Info("Stage resource {}: the ambience effects template has no AmbienceFx",
                              GetGameObject().Name());
    }
}

void StageResource::RequestContent()
{
    // Everything is asked for at once; the last answer, success or not, finishes the loading.
    _pendingRequests = 5;
    RequestText(_runNotes, _runNotesText);
    RequestText(_rhythmNotes, _rhythmNotesText);
    RequestClip(_runTrack, _runClip);
    RequestClip(_rhythmBgTrack, _rhythmBgClip);
    RequestClip(MelodyKey(), _melodyClip);
}

// The parameter "into" refers to a member of this component, so the callback may touch it only
// after the self check has shown that the component still exists.
void StageResource::RequestClip(const std::string& key, ClipPtr& into)
{
    Engine::Ref<StageResource> self = this;
    Engine::Assets::Loader().LoadAsset(key, [self, key, &into](const Engine::Assets::AssetRequest& request) {
        if (!self) return; // the level went away first
        // As can give null for an asset that did load but is of another type, hence the check of
        // the clip itself and the two reasons in the message.
        if (request.Succeeded()) into = request.As<Engine::Audio::AudioClip>();
        if (!into)
            Engine::Log::Error("Stage resource {}: audio \"{}\" could not be loaded ({}); it stays silent",
                               self->GetGameObject().Name(), key,
                               request.Succeeded() ? "not an audio clip" : request.Error());
        // A failure counts as an answer too; otherwise one missing file would hold up the level
        // for good.
        self->RequestDone();
    });
}

// Works like RequestClip, but a failed request leaves the text empty, and that empty text still
// goes through ApplyBeatMaps.
void StageResource::RequestText(const std::string& key, std::string& into)
{
    Engine::Ref<StageResource> self = this;
    Engine::Assets::Loader().LoadAsset(key, [self, key, &into](const Engine::Assets::AssetRequest& request) {
        if (!self) return;
        if (request.Succeeded()) into = std::string(request.Text());
        else
            Engine::Log::Error("Stage resource {}: beat map \"{}\" could not be loaded ({}); it has no beats",
                               self->GetGameObject().Name(), key, request.Error());
        self->RequestDone();
    });
}

void StageResource::RequestDone()
{
    // Starting from 5, the first four answers leave 4, 3, 2 and 1 and return here; the fifth
    // reaches 0 and goes on.
    if (--_pendingRequests > 0) return;
    StageController* stage = _stage.Get();
    if (!stage) {
        Engine::Destroy(this);
        return;
    }
    ApplyBeatMaps(*stage);
    ApplyMusic(*stage);
    // Called after beats and music are in place, so the controller finds them there when it is
    // told, and before the destroy request, while this object can still be passed along.
    stage->LoadStageResourceCompleted(GetGameObject());
    Engine::Destroy(this);
}

// The rhythm map is read once and used twice: as beats for the tracker and as notes for the rhythm
// phase. If one of those components is missing, that is logged and the other still gets its share.
void StageResource::ApplyBeatMaps(StageController& stage)
{
    const Audio::BeatMapDocument runMap = Audio::StageUtilities::LoadSoundBeats(_runNotes, _runNotesText);
    const Audio::BeatMapDocument rhythmMap = Audio::StageUtilities::LoadSoundBeats(_rhythmNotes, _rhythmNotesText);
    if (auto* tracker = stage.GetGameObject().GetComponent<Audio::BeatTracker>())
        tracker->SetRunBeats(Audio::StageUtilities::BuildBeats(runMap))
            .SetRhythmBeats(Audio::StageUtilities::BuildBeats(rhythmMap));
    else
        Engine::Log::Error("Stage resource {}: the stage controller has no beat tracker", GetGameObject().Name());
    if (auto* rhythm = stage.GetGameObject().GetComponent<IRhythmPhase>()) {
        rhythm->SetNoteDuration(_rhythmNotesDuration);
        rhythm->SetNotes(Audio::StageUtilities::BuildNotes(rhythmMap));
    } else {
        Engine::Log::Error("Stage resource {}: the stage controller has no rhythm phase", GetGameObject().Name());
    }
}

// A clip whose download failed is null and is passed on in its usual place, so the melody stays
// second even when the backing is missing.
void StageResource::ApplyMusic(StageController& stage)
{
    auto* music = stage.GetGameObject().GetComponent<Audio::MusicManager>();
    if (!music) {
        Engine::Log::Error("Stage resource {}: the stage controller has no music manager", GetGameObject().Name());
        return;
    }
    music->AssignRunAudioClip({_runClip});
    // Backing first, melody second: mistakes duck the second one.
    music->AssignRhythmAudioClips({_rhythmBgClip, _melodyClip});
}

} // namespace ZP::Stage

ZP_DEFINE_COMPONENT(ZP::Stage::StageResource, "StageResource")
