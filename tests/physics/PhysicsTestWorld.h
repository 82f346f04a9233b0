#pragma once
// Builders shared by the physics tests: a fresh world made current, colliders from one line, and
// a character driven frame by frame with the caller's gravity, as game code drives it.
#include <gtest/gtest.h>

#include "engine/Physics/PhysicsWorld.h"

namespace Engine::PhysicsTest {

inline constexpr float kDt = 1.0f / 60.0f;

inline ColliderDef BoxDef(Vector3 position, Vector3 size, Quaternion rotation = {}) {
    ColliderDef d;
    d.shape.kind = ShapeKind::Box;
    d.shape.boxSize = size;
    d.position = position;
    d.rotation = rotation;
    return d;
}

inline ColliderDef SphereDef(Vector3 position, float radius) {
    ColliderDef d;
    d.shape.kind = ShapeKind::Sphere;
    d.shape.radius = radius;
    d.position = position;
    return d;
}

inline ColliderDef CapsuleDef(Vector3 position, float radius, float height, int direction = 1) {
    ColliderDef d;
    d.shape.kind = ShapeKind::Capsule;
    d.shape.radius = radius;
    d.shape.height = height;
    d.shape.direction = direction;
    d.position = position;
    return d;
}

// A 0.5-radius, 2-high character whose feet are at position (centre one unit up).
inline ColliderDef CharacterDef(Vector3 feet) {
    ColliderDef d;
    d.shape.kind = ShapeKind::CharacterCapsule;
    d.shape.radius = 0.5f;
    d.shape.height = 2.0f;
    d.shape.center = {0, 1, 0};
    d.position = feet;
    return d;
}

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { PhysicsWorld::SetCurrent(&world); }
    void TearDown() override { PhysicsWorld::SetCurrent(nullptr); }

    // A 40 x 40 floor whose top is at y = 0.
    ColliderId AddFloor() { return world.CreateCollider(BoxDef({0, -0.5f, 0}, {40, 1, 40})); }

    // One frame of a walking character: horizontal velocity, gravity on a kept vertical speed that
    // resets while grounded. Steps the world after the move when step is set.
    CollisionFlags Frame(ColliderId character, Vector3 horizontal, bool step = false) {
        verticalSpeed = world.IsGrounded(character) ? -1.0f : verticalSpeed - 9.81f * kDt;
        CollisionFlags flags = world.Move(character, Vector3{horizontal.x, verticalSpeed, horizontal.z} * kDt, kDt);
        if (step) world.Step(kDt);
        return flags;
    }
    void Frames(ColliderId character, Vector3 horizontal, int count, bool step = false) {
        for (int i = 0; i < count; ++i) Frame(character, horizontal, step);
    }

    PhysicsWorld world;
    float verticalSpeed = 0;
};

}  // namespace Engine::PhysicsTest
