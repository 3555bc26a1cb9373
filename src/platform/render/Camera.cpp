/*
 * Keeps the lists of enabled cameras and lights and converts points between world, viewport and
 * screen space. OnEnable and OnDisable maintain the lists, which the camera lookups and the light
 * list read. PixelRect sets the camera's pixel area, which feeds the aspect ratio and so the
 * projection. World points pass through the view matrix, then the projection, then the pixel area;
 * the reverse calls undo those steps in the opposite order. Throughout, a viewport or screen
 * point's z is the distance in front of the camera in world units, not a depth-buffer value.
 */
#include "platform/render/Camera.h"

#include "platform/core/Screen.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/EnumNames.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace Engine {

ZP_DEFINE_COMPONENT(Camera, "Camera")
ZP_DEFINE_COMPONENT(Light, "Light")

namespace {

// A function-local static is built on first use, so the list exists whenever the first camera is
// enabled. It holds bare pointers and owns nothing.
std::vector<Camera*>& EnabledCameras()
{
    static std::vector<Camera*> cameras;
    return cameras;
}

std::vector<Light*>& EnabledLights()
{
    static std::vector<Light*> lights;
    return lights;
}

// Last number handed out. Cameras count from 1, because an _order of 0 means "never enabled".
uint64_t g_cameraOrder = 0;
// Belongs to no component, so enabling or disabling lights leaves it unchanged.
Color g_ambient{0.5f, 0.5f, 0.5f, 1.0f};

constexpr auto CLEAR_FLAGS = MakeEnumNames<CameraClearFlags>({{CameraClearFlags::SolidColor, "solidColor"},
                                                              {CameraClearFlags::Depth, "depth"},
                                                              {CameraClearFlags::Nothing, "nothing"}});
constexpr auto LIGHT_TYPES = MakeEnumNames<LightType>({{LightType::Directional, "directional"}});

template <class T>
void Forget(std::vector<T*>& list, T* item)
{
    // Keeps the remaining items in order and does nothing when the item is absent.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

bool EnumFromName(std::string_view name, CameraClearFlags& value) { return CLEAR_FLAGS.Parse(name, value); }
const char* EnumName(CameraClearFlags value) { return CLEAR_FLAGS.Name(value); }
bool EnumFromName(std::string_view name, LightType& value) { return LIGHT_TYPES.Parse(name, value); }
// There is one kind of light, so every value is written as it.
const char* EnumName(LightType value) { return LIGHT_TYPES.Name(value, "directional"); }

// ---- Camera -------------------------------------------------------------------------------

Camera* Camera::Main()
{
    Camera* best = nullptr;
    // The lowest _order wins, not the list position, since a camera that is switched off and on
    // again moves to the back of the list. Null when no enabled camera has the tag.
    for (Camera* camera : EnabledCameras())
        if (camera->CompareTag(MAIN_CAMERA_TAG) && !camera->IsDestroying() && (!best || camera->_order < best->_order))
            best = camera;
    return best;
}

std::vector<Camera*> Camera::AllCameras()
{
    std::vector<Camera*> cameras;
    for (Camera* camera : EnabledCameras())
        if (!camera->IsDestroying()) cameras.push_back(camera);
    // std::sort is not stable, so equal depths need _order as a tie-break to give the same
    // sequence on each call.
    std::sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        return a->Depth != b->Depth ? a->Depth < b->Depth : a->_order < b->_order;
    });
    return cameras;
}

void Camera::OnEnable()
{
    // Numbered on the first enable only, so a camera keeps its rank when it is toggled.
    if (_order == 0) _order = ++g_cameraOrder;
    EnabledCameras().push_back(this);
    RenderSystem::Get();
}

void Camera::OnDisable() { Forget(EnabledCameras(), this); }

glm::vec4 Camera::PixelRect() const
{
    auto width = static_cast<float>(Screen::Width()), height = static_cast<float>(Screen::Height());
    // Clamped to the screen first, then cut at the right and top edges: x 0.5 with width 1 on an
    // 800-pixel screen gives x1 = 1, hence 400 pixels from 400. The one-pixel minimum keeps Aspect
    // and ScreenToViewportPoint from dividing by zero.
    glm::vec4 r = glm::clamp(Rect, glm::vec4(0.0f), glm::vec4(1.0f));
    float x1 = std::min(1.0f, r.x + r.z), y1 = std::min(1.0f, r.y + r.w);
    return {r.x * width, r.y * height, std::max(1.0f, (x1 - r.x) * width), std::max(1.0f, (y1 - r.y) * height)};
}

float Camera::Aspect() const
{
    glm::vec4 pixels = PixelRect();
    return pixels.z / pixels.w;
}

glm::mat4 Camera::ProjectionMatrix() const
{
    // A near plane at 0 would break the perspective matrix, and equal planes would divide by zero
    // in either projection.
    float nearPlane = std::max(NearClipPlane, 1e-4f);
    float farPlane = std::max(FarClipPlane, nearPlane + 1e-3f);
    if (Orthographic) {
        // OrthographicSize is half the view height: size 5 at aspect 2 shows 20 by 10 units.
        float h = OrthographicSize, w = OrthographicSize * Aspect();
        return glm::ortho(-w, w, -h, h, nearPlane, farPlane);
    }
    return glm::perspective(glm::radians(std::clamp(FieldOfView, 0.01f, 179.0f)), Aspect(), nearPlane, farPlane);
}

glm::mat4 Camera::WorldToCameraMatrix() const
{
    const Transform& transform = GetTransform();
    // Rotation and position only: the camera's scale does not distort the view.
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), transform.Position()) * glm::mat4_cast(transform.Rotation());
    // The object looks along its +Z while the glm projections look along -Z, so z is mirrored
    // last. A point 10 units ahead ends up at view z -10.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const
{
    glm::vec4 view = WorldToCameraMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix() * view;
    // In perspective, clip.w is 0 for a point in the camera's own plane. Points behind the camera
    // keep their negative w, so their x and y come out mirrored; the negative z returned tells
    // them apart.
    float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const
{
    // The line through the near and far plane points, taken where the depth is viewport.z.
    glm::mat4 inverse = glm::inverse(ProjectionMatrix());
    glm::vec2 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w, b = glm::vec3(farPoint) / farPoint.w;
    // With planes at 1 and 101, a.z is -1 and b.z is -101, so depth 51 gives t = -50 / -100 = 0.5.
    // t is not clamped, so depths outside the planes extrapolate along the same line.
    float t = std::abs(b.z - a.z) < 1e-12f ? 0.0f : (-viewport.z - a.z) / (b.z - a.z);
    glm::vec3 view = a + (b - a) * t;
    return glm::vec3(glm::inverse(WorldToCameraMatrix()) * glm::vec4(view, 1.0f));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const
{
    // Measured from the camera's own area: with that area starting at 400 and 400 wide, screen x
    // 600 becomes 0.5. Results outside 0 to 1 lie off the area.
    glm::vec4 pixels = PixelRect();
    return {(screen.x - pixels.x) / pixels.z, (screen.y - pixels.y) / pixels.w, screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const
{
    glm::vec4 pixels = PixelRect();
    return {pixels.x + viewport.x * pixels.z, pixels.y + viewport.y * pixels.w, viewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const
{
    // The ray starts on the near plane, not at the camera's position. The second point is at least
    // one unit deeper, so there is a length to normalize.
    glm::vec3 from = ViewportToWorldPoint({viewport.x, viewport.y, NearClipPlane});
    glm::vec3 to = ViewportToWorldPoint({viewport.x, viewport.y, std::max(FarClipPlane, NearClipPlane + 1.0f)});
    return {from, glm::normalize(to - from)};
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::Reflect(Reflector& r)
{
    Super::Reflect(r);
    // These keys are the names used in stored data, so renaming one stops existing data from
    // matching its field.
    r.Field("orthographic", Orthographic);
    r.Field("fieldOfView", FieldOfView);
    r.Field("orthographicSize", OrthographicSize);
    r.Field("nearClipPlane", NearClipPlane);
    r.Field("farClipPlane", FarClipPlane);
    r.Field("depth", Depth);
    r.Field("cullingMask", CullingMask);
    r.Field("clearFlags", ClearFlags);
    r.Field("backgroundColor", BackgroundColor);
    r.Field("rect", Rect);
}

// ---- Light --------------------------------------------------------------------------------

const std::vector<Light*>& Light::AllLights() { return EnabledLights(); }

// AllLights hands out this list by reference, so enabling or disabling a light while walking it
// invalidates the iteration. AllCameras returns a copy instead.
void Light::OnEnable() { EnabledLights().push_back(this); }
void Light::OnDisable() { Forget(EnabledLights(), this); }

void Light::Reflect(Reflector& r)
{
    Super::Reflect(r);
    // Not "type": a prefab's component entry already uses that key for the component's name.
    r.Field("lightType", Type);
    r.Field("color", Color);
    r.Field("intensity", Intensity);
    r.Field("cullingMask", CullingMask);
}

// ---- Ambient ------------------------------------------------------------------------------

namespace RenderSettings {
Color AmbientLight() { return g_ambient; }
void SetAmbientLight(const Color& color) { g_ambient = color; }
} // namespace RenderSettings

} // namespace Engine
