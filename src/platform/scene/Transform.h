#pragma once
// Position, rotation and scale of an object relative to its parent, and the hierarchy itself.
// Every GameObject has exactly one, created with it.
#include "platform/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace Engine {

class Transform : public Component {
    ZP_COMPONENT(Transform, Component)
public:
    Transform* Parent() const { return _parent; }
    // Keeps the world position, rotation and scale when `worldPositionStays` is true.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return _children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* Root();
    bool IsChildOf(const Transform& ancestor) const;
    // Finds a descendant by a path of names separated by "/" ("Panel/Button").
    Transform* Find(std::string_view path) const;

    const glm::vec3& LocalPosition() const { return _localPosition; }
    const glm::quat& LocalRotation() const { return _localRotation; }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const glm::vec3& position);
    void SetLocalRotation(const glm::quat& rotation);
    void SetLocalScale(const glm::vec3& scale);
    glm::vec3 LocalEulerAngles() const; // degrees
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    glm::vec3 EulerAngles() const; // degrees
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 LossyScale() const;

    glm::vec3 Right() const;
    glm::vec3 Up() const;
    glm::vec3 Forward() const;

    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& point) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
    glm::vec3 TransformDirection(const glm::vec3& direction) const;

    void Translate(const glm::vec3& offset); // in world space
    void Rotate(const glm::vec3& eulerDegrees); // about the local axes

    void Reflect(Reflector& reflector) override;

    // Raised when anything changes the world placement of this transform or an ancestor;
    // systems that cache world data (physics, renderer bounds) read and clear it.
    bool HasChanged() const { return _hasChanged; }
    void ClearChanged() { _hasChanged = false; }
    // Different after every change to the world placement, for any number of caches to compare.
    uint64_t WorldVersion() const { return _worldVersion; }

private:
    friend class GameObject;
    friend class Runtime;
    void MarkChanged();
    void InvalidateWorld();
    void DetachFromParent();

    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    bool _hasChanged = true;
    // The world matrix, kept until this transform or an ancestor moves: renderers, queries and
    // children read it many times a frame.
    mutable glm::mat4 _world{1.0f};
    mutable bool _worldValid = false;
    uint64_t _worldVersion = 0;
};

glm::quat EulerDegreesToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEulerDegrees(const glm::quat& rotation);

} // namespace Engine
