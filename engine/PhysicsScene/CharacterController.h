#pragma once
// A character capsule moved by code: Move() slides along walls, climbs small steps and reports
// what it touched. Its object's transform follows the capsule.
#include "engine/Events/Event.h"
#include "engine/PhysicsScene/Collider.h"

namespace Engine {

// What the capsule touched during a Move.
struct ControllerColliderHit {
    Collider* collider = nullptr;
    Vector3 point{};
    Vector3 normal{};
    Vector3 moveDirection{};
    float moveLength = 0;
};

class CharacterController : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    static void DescribeFields(FieldList<CharacterController>& f);

    // Moves by a world displacement this frame (gravity is the caller's). Returns what it touched.
    CollisionFlags Move(Vector3 displacement);
    // Touched ground during the last Move.
    bool IsGrounded() const;
    // The last Move's displacement divided by its frame time.
    Vector3 Velocity() const;
    // Height and radius may change at run time (crouching through a tunnel).
    void SetHeight(float h);

    // Raised once per collider touched during a Move, after the capsule reached its place.
    Event<const ControllerColliderHit&> onControllerColliderHit;

protected:
    ColliderShape Shape() const override;
    void OnEnable() override;
};

}  // namespace Engine
