#pragma once
// What OnCollisionEnter and OnCollisionExit receive. Seen from the receiving object: "this"
// is the receiver's collider, "other" the one it touched. The pointers are valid during the
// call only; keep a Ref to anything needed later.
#include <glm/vec3.hpp>

#include <vector>

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    glm::vec3 Point{0.0f};
    glm::vec3 Normal{0.0f}; // unit length, pointing from the other collider toward this one
    float Separation = 0.0f; // negative while the two overlap
    Engine::Collider* ThisCollider = nullptr;
    Engine::Collider* OtherCollider = nullptr;
};

struct Collision {
    Engine::Collider* ThisCollider = nullptr;
    Engine::Collider* OtherCollider = nullptr;
    Engine::Rigidbody* OtherRigidbody = nullptr; // null when the other collider is static
    Engine::GameObject* OtherObject = nullptr;   // the other collider's object
    // Empty on exit.
    std::vector<ContactPoint> Contacts;
    // Velocity of the other body relative to this one, units per second.
    glm::vec3 RelativeVelocity{0.0f};
    // Total impulse the solver applied to this side in the step, newton-seconds.
    glm::vec3 Impulse{0.0f};
};

} // namespace Engine
