/*
 * Keeps each object's placement relative to its parent and derives world values by walking up the
 * parent links. The local values are the stored truth; the world matrix is a cache that
 * LocalToWorldMatrix rebuilds on demand. Every change to a local value or a parent link must
 * therefore be followed by MarkChanged or InvalidateWorld, which pass the staleness down to all
 * descendants. World setters convert into the parent's space first, so the parent link has to be
 * right before they are called.
 */
#include "platform/scene/Transform.h"

#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <algorithm>

namespace Engine {

ZP_DEFINE_COMPONENT(Transform, "Transform")

// Euler angles are applied Z, then X, then Y (roll, pitch, yaw), in degrees.
glm::quat EulerDegreesToQuat(const glm::vec3& degrees)
{
    glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 QuatToEulerDegrees(const glm::quat& rotation)
{
    glm::mat4 m = glm::mat4_cast(glm::normalize(rotation));
    float x = 0, y = 0, z = 0;
    // The extraction order has to mirror the Y * X * Z product in EulerDegreesToQuat, or angles
    // would not survive a round trip.
    glm::extractEulerAngleYXZ(m, y, x, z);
    glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // Brings angles into 0 up to but not including 360: -90 becomes 270. A tiny negative angle
        // can round to exactly 360 after the addition, which the next line turns into 0.
        if (degrees[i] < 0) degrees[i] += 360.0f;
        if (degrees[i] >= 360.0f) degrees[i] -= 360.0f;
    }
    return degrees;
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= ChildCount()) return nullptr;
    return _children[static_cast<size_t>(index)];
}

int Transform::SiblingIndex() const
{
    if (!_parent) return 0;
    auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index)
{
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the erase, so the limit is the count of the other siblings: among three
    // children, index 3 becomes 2, the last place. SetAsLastSibling relies on this when it passes
    // the full child count.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling()
{
    if (_parent) SetSiblingIndex(_parent->ChildCount());
}

Transform* Transform::Root()
{
    Transform* at = this;
    while (at->_parent) at = at->_parent;
    return at;
}

bool Transform::IsChildOf(const Transform& ancestor) const
{
    // The walk starts at this transform, so a transform counts as its own child. SetParent needs
    // that to refuse making an object its own parent.
    for (const Transform* at = this; at; at = at->_parent)
        if (at == &ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const
{
    // An empty path returns this transform. For "Panel/Button" the first pass looks for "Panel"
    // and leaves "Button"; the second looks among Panel's children and leaves nothing. Among equal
    // names the first child not being destroyed is taken, with no return to a later one if the
    // rest of the path fails.
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* child : at->_children)
            if (child->GetGameObject().Name() == name && !child->GetGameObject().IsDestroying()) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

void Transform::DetachFromParent()
{
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
    InvalidateWorld();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("{} cannot become a child of its own descendant", GetGameObject().Name());
        return;
    }
    // World values and the active state are read before relinking, since afterwards they would be
    // computed through the new parent.
    glm::vec3 worldPosition = Position();
    glm::quat worldRotation = Rotation();
    glm::vec3 worldScale = LossyScale();
    bool wasActive = GetGameObject().ActiveInHierarchy();

    DetachFromParent();
    _parent = parent;
    InvalidateWorld();
    if (parent) parent->_children.push_back(this);
    GetGameObject().SceneChangedWithParent();

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
        // Undoes the parent's scale per axis: world scale 3 under a parent scale of 2 is stored as
        // 1.5. A zero parent scale cannot be divided out, so the world value is kept as it is. The
        // field is written directly; the MarkChanged below covers it.
        for (int i = 0; i < 3; ++i) _localScale[i] = parentScale[i] != 0 ? worldScale[i] / parentScale[i] : worldScale[i];
    }
    MarkChanged();
    bool nowActive = GetGameObject().ActiveInHierarchy();
    if (wasActive != nowActive) GetGameObject().ActivationChanged(nowActive);
}

void Transform::SetLocalPosition(const glm::vec3& position)
{
    _localPosition = position;
    MarkChanged();
}

void Transform::SetLocalRotation(const glm::quat& rotation)
{
    _localRotation = glm::normalize(rotation);
    MarkChanged();
}

void Transform::SetLocalScale(const glm::vec3& scale)
{
    _localScale = scale;
    MarkChanged();
}

glm::vec3 Transform::LocalEulerAngles() const { return QuatToEulerDegrees(_localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerDegreesToQuat(degrees)); }

glm::mat4 Transform::LocalToWorldMatrix() const
{
    if (_worldValid) return _world;
    // Translation * rotation * scale, written out: the rotation's columns scaled, then the offset.
    const glm::mat3 rotation = glm::mat3_cast(_localRotation);
    glm::mat4 local(1.0f);
    for (int column = 0; column < 3; ++column) local[column] = glm::vec4(rotation[column] * _localScale[column], 0.0f);
    local[3] = glm::vec4(_localPosition, 1.0f);
    // The parent call fills its own cache too, so siblings asked later reuse it.
    _world = _parent ? _parent->LocalToWorldMatrix() * local : local;
    _worldValid = true;
    return _world;
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

glm::vec3 Transform::Position() const
{
    return _parent ? glm::vec3(_parent->LocalToWorldMatrix() * glm::vec4(_localPosition, 1.0f)) : _localPosition;
}

void Transform::SetPosition(const glm::vec3& position)
{
    _localPosition = _parent ? glm::vec3(_parent->WorldToLocalMatrix() * glm::vec4(position, 1.0f)) : position;
    MarkChanged();
}

// Built from the quaternions instead of the world matrix, so scale does not get mixed into the
// rotation.
glm::quat Transform::Rotation() const { return _parent ? _parent->Rotation() * _localRotation : _localRotation; }

void Transform::SetRotation(const glm::quat& rotation)
{
    _localRotation = glm::normalize(_parent ? glm::inverse(_parent->Rotation()) * rotation : rotation);
    MarkChanged();
}

glm::vec3 Transform::EulerAngles() const { return QuatToEulerDegrees(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerDegreesToQuat(degrees)); }

// A per-axis product that ignores rotation, so it is only approximate when a rotated child sits
// under an unevenly scaled parent.
glm::vec3 Transform::LossyScale() const { return _parent ? _parent->LossyScale() * _localScale : _localScale; }

glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }

glm::vec3 Transform::TransformPoint(const glm::vec3& point) const
{
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const
{
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& direction) const { return Rotation() * direction; }

void Transform::Translate(const glm::vec3& offset) { SetPosition(Position() + offset); }

// Multiplying on the right turns about the transform's own axes; on the left it would turn about
// the parent's.
void Transform::Rotate(const glm::vec3& eulerDegrees) { SetLocalRotation(_localRotation * EulerDegreesToQuat(eulerDegrees)); }

namespace {
// One counter shared by all transforms, so no two changes get the same version, even on different
// objects.
uint64_t g_worldVersions = 0;
}

void Transform::MarkChanged()
{
    _hasChanged = true;
    _worldValid = false;
    _worldVersion = ++g_worldVersions;
    // Descendants are visited even if their matrix is already stale, because each also needs the
    // flag and a new version.
    for (Transform* child : _children) child->MarkChanged();
}

// Like MarkChanged but leaves _hasChanged alone; SetParent raises that flag once, at its end.
void Transform::InvalidateWorld()
{
    _worldValid = false;
    _worldVersion = ++g_worldVersions;
    for (Transform* child : _children) child->InvalidateWorld();
}

void Transform::Reflect(Reflector& reflector)
{
    // Rotation reads as Euler degrees [x, y, z] (authored) or a quaternion [x, y, z, w]
    // (written by the cloner, so copies are exact).
    reflector.Field("position", _localPosition);
    reflector.Field("rotation", _localRotation);
    reflector.Field("scale", _localScale);
    // Reading writes the fields directly, past the setters, so the normalizing and change marking
    // they do is made up for here.
    if (reflector.IsReading()) {
        _localRotation = glm::normalize(_localRotation);
        MarkChanged();
    }
}

} // namespace Engine
