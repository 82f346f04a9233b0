#pragma once
// A light rigid body on an object that has a collider: linear motion under gravity, forces and
// impulses, resting on and sliding along solid colliders; its rotation is held. The transform
// follows the body.
#include "engine/PhysicsScene/Collider.h"

namespace Engine {

class Rigidbody : public Component {
public:
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;
    static void DescribeFields(FieldList<Rigidbody>& f);

    Vector3 Velocity() const;
    void SetVelocity(Vector3 v);
    void SetKinematic(bool on);
    void AddForce(Vector3 force);
    void AddImpulse(Vector3 impulse);
    void AddImpulseAtPosition(Vector3 impulse, Vector3 point);

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

    // Attaches the body to the object's collider when both exist and are enabled.
    void Attach();

private:
    Collider* Target() const;
};

}  // namespace Engine
