/*
 * Holds collider settings, checks them, and keeps the physics world told of them. Enabling
 * registers the collider; from then on, setters report through ShapeChanged for as long as _entry
 * is set. Shape gives the fields in local space, and GetBounds applies the transform to them for a
 * world box. Bad values are refused and the old ones kept, both in setters and in Reflect, which
 * loads fields without notifying the world. A box that got neither size nor centre by the time
 * Awake runs takes both from its mesh.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Transform.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <optional>

namespace Engine {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// World box of a local box of half extents `half` around `center`, under `frame`.
Bounds RotatedBox(const glm::vec3& center, const glm::vec3& half, const glm::quat& rotation)
{
    glm::mat3 m = glm::mat3_cast(rotation);
    glm::vec3 extents(0.0f);
    // Column m[axis] is where that local axis points after rotation, and the absolute values add
    // up how far each half side reaches along world axis i. Half extents (2, 1, 1) turned 90
    // degrees about z become (1, 2, 1).
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < 3; ++i) extents[i] += std::abs(m[axis][i]) * half[axis];
    return {center, extents};
}

} // namespace

// ---- Collider ----------------------------------------------------------------------------------

const TypeInfo& Collider::StaticType()
{
    static const TypeInfo info = TypeInfo::Make<Collider>("Collider", &Behaviour::StaticType(), {});
    return info;
}

Collider::~Collider()
{
    // Only when freed without being disabled first; half-destroyed, it cannot be an event's argument.
    if (_entry && Detail::PhysicsWorld::Alive()) Detail::PhysicsWorld::Get().Unregister(*this, false);
}

void Collider::SetIsTrigger(bool trigger)
{
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const glm::vec3& center)
{
    if (!Finite(center)) {
        Log::Error("{}: collider centre must be finite; kept", GetGameObject().Name());
        return;
    }
    _center = center;
    // A centre alone is enough to stop BoxCollider::Awake from fitting the mesh, which would
    // overwrite it.
    _shapeGiven = true;
    ShapeChanged();
}

// Starts at the collider's own object, so a body there wins over one on a parent. The walk is
// repeated on each call, so the answer follows reparenting.
Rigidbody* Collider::AttachedRigidbody() const
{
    for (const Transform* at = &GetTransform(); at; at = at->Parent())
        if (auto* body = at->GetGameObject().GetComponent<Rigidbody>()) return body;
    return nullptr;
}

Bounds Collider::GetBounds() const
{
    const ColliderShape shape = Shape();
    const Transform& frame = GetTransform();
    // Mirrored objects have negative scale, while half extents and radii must not be negative.
    const glm::vec3 scale = glm::abs(frame.LossyScale());
    const glm::vec3 center = frame.TransformPoint(shape.Center);
    const glm::quat rotation = frame.Rotation();
    if (shape.Type == ColliderShape::Kind::Box) return RotatedBox(center, glm::abs(shape.Size) * scale * 0.5f, rotation);
    const int axis = shape.Direction;
    // A capsule's cross-section stays round, so its radius takes the larger scale of the two axes
    // across it. With direction 1, radius 0.5, height 2 and scale (2, 3, 1), the radius is 1 and
    // the half length 3.
    const float radius = std::abs(shape.Radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    // Never less than the radius, so a short capsule becomes a sphere and the tip offset below
    // cannot go negative.
    const float halfLength = std::max(std::abs(shape.Height) * scale[axis] * 0.5f, radius);
    glm::vec3 along(0.0f);
    along[axis] = 1.0f;
    // The offset from the middle to a cap's centre; the radius is then added on every side. In the
    // example above it is (0, 2, 0), giving extents (1, 3, 1) when unrotated.
    const glm::vec3 tip = glm::abs(rotation * along) * (halfLength - radius);
    return {center, tip + glm::vec3(radius)};
}

void Collider::Reflect(Reflector& reflector)
{
    Super::Reflect(reflector);
    reflector.Field("isTrigger", _isTrigger);
    if (reflector.IsWriting()) {
        reflector.Field("center", _center);
        return;
    }
    // An optional tells a missing field from one that is present with the default value: a centre
    // given as [0, 0, 0] still counts as given and stops the mesh fit.
    std::optional<glm::vec3> center;
    reflector.Field("center", center);
    if (!center) return;
    if (!Finite(*center)) {
        reflector.Fail("center", "expected finite numbers");
        return;
    }
    _center = *center;
    _shapeGiven = true;
}

void Collider::OnEnable() { Detail::PhysicsWorld::Get().Register(*this); }

void Collider::OnDisable()
{
    if (_entry) Detail::PhysicsWorld::Get().Unregister(*this);
}

void Collider::ShapeChanged()
{
    // Without an entry there is nothing in the world to update, so a setter changes just the
    // field.
    if (_entry) Detail::PhysicsWorld::Get().ColliderChanged(*this);
}

// ---- BoxCollider -------------------------------------------------------------------------------

ZP_DEFINE_COMPONENT(BoxCollider, "BoxCollider")

void BoxCollider::SetSize(const glm::vec3& size)
{
    if (!Finite(size)) {
        Log::Error("{}: box collider size must be finite; kept", GetGameObject().Name());
        return;
    }
    _size = glm::abs(size);
    _shapeGiven = true;
    ShapeChanged();
}

ColliderShape BoxCollider::Shape() const
{
    // The capsule fields keep their defaults, so comparing two box shapes comes down to centre and
    // size.
    ColliderShape shape;
    shape.Type = ColliderShape::Kind::Box;
    shape.Center = _center;
    shape.Size = _size;
    return shape;
}

void BoxCollider::Reflect(Reflector& reflector)
{
    Super::Reflect(reflector);
    if (reflector.IsWriting()) {
        reflector.Field("size", _size);
        return;
    }
    std::optional<glm::vec3> size;
    reflector.Field("size", size);
    if (!size) return;
    // Has to come before the sign test, because NaN compares false with 0 and would pass it.
    if (!Finite(*size)) {
        reflector.Fail("size", "expected finite numbers");
        return;
    }
    // Stricter than SetSize, which takes the magnitude: content with a negative size is reported
    // and the current size kept.
    if (size->x < 0 || size->y < 0 || size->z < 0) {
        reflector.Fail("size", "a size cannot be negative");
        return;
    }
    _size = *size;
    _shapeGiven = true;
}

void BoxCollider::Awake()
{
    if (_shapeGiven) return;
    auto* renderer = GetComponent<MeshRenderer>();
    // With no mesh to fit, the box keeps its current size, 1 x 1 x 1 by default.
    if (!renderer || !renderer->GetMesh()) return;
    const Bounds& bounds = renderer->GetMesh()->LocalBounds();
    // Size is the full width, not the half extents: a mesh spanning x from 0 to 4 gives size 4 and
    // centre 2 on that axis.
    _size = bounds.Size();
    _center = bounds.Center;
}

// ---- CapsuleCollider ---------------------------------------------------------------------------

ZP_DEFINE_COMPONENT(CapsuleCollider, "CapsuleCollider")

void CapsuleCollider::SetRadius(float radius)
{
    // NaN would pass the sign test alone, hence the finite check. _shapeGiven is left alone here,
    // since only BoxCollider's Awake uses it.
    if (!std::isfinite(radius) || radius < 0.0f) {
        Log::Error("{}: capsule radius {} is not a length; kept {}", GetGameObject().Name(), radius, _radius);
        return;
    }
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    if (!std::isfinite(height) || height < 0.0f) {
        Log::Error("{}: capsule height {} is not a length; kept {}", GetGameObject().Name(), height, _height);
        return;
    }
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis)
{
    // GetBounds indexes vectors with this value, so one outside 0 to 2 would read past their ends.
    if (axis < 0 || axis > 2) {
        Log::Error("{}: capsule direction {} is not 0, 1 or 2; kept {}", GetGameObject().Name(), axis, _direction);
        return;
    }
    _direction = axis;
    ShapeChanged();
}

ColliderShape CapsuleCollider::Shape() const
{
    ColliderShape shape;
    shape.Type = ColliderShape::Kind::Capsule;
    shape.Center = _center;
    shape.Radius = _radius;
    shape.Height = _height;
    shape.Direction = _direction;
    return shape;
}

void CapsuleCollider::Reflect(Reflector& reflector)
{
    Super::Reflect(reflector);
    // Field reads straight into the members, so the old values are saved first to restore any that
    // fail. Each field is judged by itself: radius -1 with height 3 keeps the old radius and takes
    // the new height.
    const float radius = _radius, height = _height;
    const int direction = _direction;
    reflector.Field("radius", _radius);
    reflector.Field("height", _height);
    reflector.Field("direction", _direction);
    if (!reflector.IsReading()) return;
    if (!std::isfinite(_radius) || _radius < 0.0f) {
        reflector.Fail("radius", "expected a length of 0 or more");
        _radius = radius;
    }
    if (!std::isfinite(_height) || _height < 0.0f) {
        reflector.Fail("height", "expected a length of 0 or more");
        _height = height;
    }
    if (_direction < 0 || _direction > 2) {
        reflector.Fail("direction", "expected 0 (x), 1 (y) or 2 (z)");
        _direction = direction;
    }
}

} // namespace Engine
