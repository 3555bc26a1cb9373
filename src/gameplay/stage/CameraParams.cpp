/*
 * Builds the camera tuning by laying a JSON file over a default-constructed struct. Load parses
 * the file, has Reflect copy out the fields, then compares the file's keys with the names Reflect
 * asked for. Shared runs Load once and hands every caller the same const object, so a later edit
 * to the file has no effect on it.
 */
#include "gameplay/stage/CameraParams.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/scene/Reflect.h"

#include <algorithm>
#include <fstream>

namespace ZP::Stage {

// These names are both the JSON keys and the list Load checks against, so a member missing here is
// never read and its key is logged as unknown.
void CameraParams::Reflect(Engine::Reflector& r)
{
    r.Field("topLimit", topLimit);
    r.Field("groundLevel", groundLevel);
    r.Field("bottomLimit", bottomLimit);
    r.Field("bottomLimitFalling", bottomLimitFalling);
    r.Field("topLimitSpeed", topLimitSpeed);
    r.Field("groundLimitSpeed", groundLimitSpeed);
    r.Field("bottomLimitSpeed", bottomLimitSpeed);
    r.Field("cameraMaxZoomOut", cameraMaxZoomOut);
    r.Field("zoomSmoothDamp", zoomSmoothDamp);
    r.Field("finishingLineYOffset", finishingLineYOffset);
    r.Field("rhythmPositioningDuration", rhythmPositioningDuration);
    r.Field("rhythmWrapperPosOffset", rhythmWrapperPosOffset);
    r.Field("rhythmCameraPosition", rhythmCameraPosition);
    r.Field("rhythmCameraRotation", rhythmCameraRotation);
    r.Field("rhythmCameraFOV", rhythmCameraFOV);
    r.Field("endingPositioningDuration", endingPositioningDuration);
    r.Field("endingWrapperPosOffset", endingWrapperPosOffset);
    r.Field("endingCameraPosition", endingCameraPosition);
    r.Field("endingCameraRotation", endingCameraRotation);
    r.Field("endingCameraFOV", endingCameraFOV);
}

CameraParams CameraParams::Load(const std::filesystem::path& file)
{
    CameraParams params;
    std::ifstream in(file);
    if (!in) {
        Engine::Log::Error("Camera params: cannot read {}; using the built-in values", file.string());
        return params;
    }
    // With exceptions turned off, malformed text yields a discarded value, which the next check
    // catches.
    Engine::Json document = Engine::Json::parse(in, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        Engine::Log::Error("Camera params: {} is not a JSON object; using the built-in values", file.string());
        return params;
    }
    Engine::Reflector reader(Engine::Reflector::Mode::Read, document, nullptr, file.string());
    params.Reflect(reader);
    const auto& known = reader.Visited();
    // Has to follow Reflect, which fills the visited list. A misspelt "topLimt" is logged here
    // while topLimit stays at 78.
    for (const auto& [name, value] : document.items())
        if (std::find(known.begin(), known.end(), name) == known.end())
            Engine::Log::Error("{}: unknown field \"{}\" ignored", file.string(), name);
    return params;
}

const CameraParams& CameraParams::Shared()
{
    static const CameraParams shared = Load(Engine::Paths::ContentDir() / FILE);
    return shared;
}

} // namespace ZP::Stage
