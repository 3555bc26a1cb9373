#pragma once
// Cameras, the directional light and the scene's ambient colour.
//
// A camera looks along its transform's forward (+z) with +y up. Screen points are in pixels
// with the origin at the bottom-left corner; their z is the distance in front of the camera
// in world units. Viewport points run 0 ... 1 over the camera's rectangle. Cameras draw in
// ascending depth; each draws the renderers whose layer is in its culling mask.
//
// Prefab fields (type "Camera"): orthographic, fieldOfView (vertical degrees), orthographicSize
// (half the view height), nearClipPlane, farClipPlane, depth, cullingMask, clearFlags
// ("solidColor", "depth", "nothing"), backgroundColor, rect ([x, y, width, height] of the
// screen, 0 ... 1). Type "Light": lightType ("directional"), color, intensity, cullingMask.
#include "platform/core/Color.h"
#include "platform/scene/Component.h"

#include <glm/glm.hpp>

#include <string_view>
#include <vector>

namespace Engine {

struct Ray {
    glm::vec3 Origin{0.0f};
    glm::vec3 Direction{0.0f, 0.0f, 1.0f};
    glm::vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

enum class CameraClearFlags { SolidColor, Depth, Nothing };
bool EnumFromName(std::string_view name, CameraClearFlags& value);
const char* EnumName(CameraClearFlags value);

inline constexpr std::string_view MAIN_CAMERA_TAG = "MainCamera";
inline constexpr int EVERYTHING = -1;

class Camera : public Behaviour {
    ZP_COMPONENT(Camera, Behaviour)
public:
    // The first enabled camera tagged "MainCamera"; null when there is none.
    static Camera* Main();
    // Every enabled camera in an active object, in drawing order (depth, then creation).
    static std::vector<Camera*> AllCameras();

    bool Orthographic = false;
    float FieldOfView = 60.0f;
    float OrthographicSize = 5.0f;
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000.0f;
    float Depth = 0.0f;
    int CullingMask = EVERYTHING;
    CameraClearFlags ClearFlags = CameraClearFlags::SolidColor;
    Color BackgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    glm::vec4 Rect{0, 0, 1, 1};

    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (CullingMask & (1 << layer)) != 0; }

    // The camera's part of the screen in pixels: x, y (from the bottom-left), width, height.
    glm::vec4 PixelRect() const;
    float Aspect() const;
    glm::mat4 ProjectionMatrix() const;
    // World to camera space (camera space looks down -z, as GL does).
    glm::mat4 WorldToCameraMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ViewportPointToRay(const glm::vec3& viewport) const;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t _order = 0; // creation order breaks depth ties
};

enum class LightType { Directional };
bool EnumFromName(std::string_view name, LightType& value);
const char* EnumName(LightType value);

// A sun: lights the renderers whose layer is in its culling mask, from its forward direction.
class Light : public Behaviour {
    ZP_COMPONENT(Light, Behaviour)
public:
    LightType Type = LightType::Directional;
    Engine::Color Color = Engine::Color::White();
    float Intensity = 1.0f;
    int CullingMask = EVERYTHING;

    bool LightsLayer(int layer) const { return layer >= 0 && layer < 32 && (CullingMask & (1 << layer)) != 0; }
    // Every enabled light in an active object.
    static const std::vector<Light*>& AllLights();

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
};

// Scene-wide lighting.
namespace RenderSettings {
Color AmbientLight();
void SetAmbientLight(const Color& color);
} // namespace RenderSettings

} // namespace Engine
