#pragma once
// Shared pieces of the player tests: a small level built in code (a floor, markers, boxes) around
// the shipped player rig, instantiated from the game's own Resources folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Math/Math.h"
#include "engine/PhysicsScene/Collider.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"
#include "game/FirstPersonController.h"

namespace PlayerTest {

// The shipped rig's resource path.
inline constexpr const char* RigPath = "Templates/Player/PlayerRig";
// Height of the rig's origin (the capsule's centre) above the floor it stands on.
inline constexpr float StandingHeight = 0.95f;

// Records the trigger contacts of its object as "enter <object>" / "exit <object>", with the
// other collider's tag.
class ContactRecorder : public Engine::Component {
public:
    struct Contact {
        std::string what;
        std::string tag;
    };
    std::vector<Contact> contacts;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    // Number of contacts of that kind ("enter" or "exit") with colliders tagged `tag`.
    int Count(const std::string& kind, const std::string& tag) const;
};

// A static box collider; solid unless `trigger`.
Engine::GameObject* MakeBox(const std::string& name, Engine::Vector3 position, Engine::Vector3 size,
                            const std::string& tag = "Untagged", int layer = 0, bool trigger = false);
// An object with no collider (a path point, a guard's look target).
Engine::GameObject* MakeMarker(const std::string& name, Engine::Vector3 position, const std::string& tag = "Untagged");

// Heading of the transform's forward axis in degrees about the vertical axis: 0 = +z, 90 = +x.
float Yaw(const Engine::Transform& t);
// Shortest signed difference a - b of two headings, in degrees.
float AngleDelta(float a, float b);

// Heading after `frames` frames of turning from `startYaw` towards `targetYaw` (degrees), each
// frame blending the two rotations about the vertical axis linearly by rate x dt (clamped to
// 1) and renormalising: the game's steering, written out in two dimensions.
float ReferenceYaw(float startYaw, float targetYaw, float rate, float dt, int frames);

// A floor and the shipped rig standing on it at the origin, facing +z; one physics step per frame.
class PlayerFixture : public ::testing::Test {
protected:
    static constexpr float Step = 0.02f;

    Engine::TestEngine engine{Step};
    Engine::GameObject* floor = nullptr;
    Engine::GameObject* rig = nullptr;
    FirstPersonController* player = nullptr;

    void SetUp() override;
    // Instantiates the shipped rig with its feet on the floor at `at` (x, z), facing `yaw`.
    FirstPersonController* SpawnRig(Engine::Vector3 at = {}, float yaw = 0);
    // Steps frames until the rig has started and stands grounded.
    void Settle(int frames = 10);
    // Horizontal position of the rig.
    Engine::Vector3 Flat() const;
};

}  // namespace PlayerTest
