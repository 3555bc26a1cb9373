#pragma once
// The cameras' tuning (a data asset, content/data/camera_params.json, read once): the screen
// limits that decide when the follow camera moves up or down, its blend speeds and zoom, and
// the targets of the stage's two flights (run -> rhythm view, rhythm view -> ending view).
#include <glm/vec3.hpp>

#include <filesystem>
#include <string>

namespace Engine {
class Reflector;
}

namespace ZP::Stage {

struct CameraParams {
    static constexpr const char* FILE = "data/camera_params.json";

    // Percent of the screen height, from the bottom.
    float topLimit = 78.0f;
    float groundLevel = 35.0f;
    float bottomLimit = 22.0f;
    float bottomLimitFalling = 40.0f;
    // Blend speeds per second.
    float topLimitSpeed = 4.0f;
    float groundLimitSpeed = 3.0f;
    float bottomLimitSpeed = 6.0f;
    // Camera local z when zoomed out, and the zoom's smoothing time in seconds.
    float cameraMaxZoomOut = -14.5f;
    float zoomSmoothDamp = 0.45f;
    float finishingLineYOffset = 0.8f;
    float rhythmPositioningDuration = 1.6f;
    glm::vec3 rhythmWrapperPosOffset{1.2f, 1.4f, 0.0f};
    glm::vec3 rhythmCameraPosition{0.0f, 0.4f, -8.5f};
    glm::vec3 rhythmCameraRotation{4.0f, -6.0f, 0.0f}; // Euler degrees
    float rhythmCameraFOV = 42.0f;
    float endingPositioningDuration = 1.4f;
    glm::vec3 endingWrapperPosOffset{0.0f, 1.1f, 0.0f};
    glm::vec3 endingCameraPosition{0.0f, 0.3f, -6.0f};
    glm::vec3 endingCameraRotation{3.0f, 0.0f, 0.0f};
    float endingCameraFOV = 38.0f;

    void Reflect(Engine::Reflector& r);

    // The data asset, read on first use; a missing or bad file (or field) is logged and the
    // values above stand in.
    static const CameraParams& Shared();
    // Reads a params file; fields it lacks keep their defaults.
    static CameraParams Load(const std::filesystem::path& file);
};

} // namespace ZP::Stage
