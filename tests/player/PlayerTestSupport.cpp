/*
 * Builds the level the player tests run in and supplies the arithmetic that judges the rig's
 * heading. A fixture's SetUp comes first: it points resource loading at the configured folder and
 * lays the floor, after which SpawnRig loads the rig and drops it just above that floor, and
 * Settle steps frames while it lands. Yaw measures the heading reached, and ReferenceYaw computes
 * the expected one without touching the engine.
 */
#include "tests/player/PlayerTestSupport.h"

#include <cmath>

#include "engine/Content/Template.h"
#include "engine/Platform/Random.h"
#include "engine/Resources/Resources.h"

namespace PlayerTest {

void ContactRecorder::OnTriggerEnter(Engine::Collider& other) {
    contacts.push_back({"enter " + other.GetGameObject().Name(), other.GetGameObject().Tag()});
}

void ContactRecorder::OnTriggerExit(Engine::Collider& other) {
    contacts.push_back({"exit " + other.GetGameObject().Name(), other.GetGameObject().Tag()});
}

int ContactRecorder::Count(const std::string& kind, const std::string& tag) const {
    int n = 0;
    // Searching backwards from position 0 can match only at the very start, and the added space
    // ends the kind, so "enter" counts "enter Box" but not "entered Box".
    for (const Contact& c : contacts)
        if (c.what.rfind(kind + " ", 0) == 0 && c.tag == tag) ++n;
    return n;
}

Engine::GameObject* MakeBox(const std::string& name, Engine::Vector3 position, Engine::Vector3 size,
                            const std::string& tag, int layer, bool trigger) {
    Engine::GameObject* box = Engine::GameObject::Create(name);
    box->SetTag(tag);
    box->SetLayer(layer);
    box->GetTransform().SetPosition(position);
    auto* collider = box->AddComponent<Engine::BoxCollider>();
    collider->size = size;
    collider->ApplyShape();
    if (trigger) collider->SetIsTrigger(true);
    return box;
}

Engine::GameObject* MakeMarker(const std::string& name, Engine::Vector3 position, const std::string& tag) {
    Engine::GameObject* marker = Engine::GameObject::Create(name);
    marker->SetTag(tag);
    marker->GetTransform().SetPosition(position);
    return marker;
}

float Yaw(const Engine::Transform& t) {
    Engine::Vector3 f = t.Forward();
    // x comes first so that the angle is measured from +z. The result lies within -180..180, so a
    // heading of due south may come back with either sign.
    return std::atan2(f.x, f.z) * Engine::Mathf::Rad2Deg;
}

float AngleDelta(float a, float b) {
    // The remainder keeps the sign of a - b and stays below 360 in size, so one correction is
    // enough: 170 against -170 gives 340, then -20.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

float ReferenceYaw(float startYaw, float targetYaw, float rate, float dt, int frames) {
    // A rotation about one axis is stored as the cosine and sine of half its angle, so degrees
    // become half-angle radians here.
    const double toHalf = 3.14159265358979323846 / 360.0;
    double a = startYaw * toHalf;
    double b = targetYaw * toHalf;
    double t = std::fmin(1.0, std::fmax(0.0, double(rate) * dt));
    for (int i = 0; i < frames; ++i) {
        // A rotation and its negation are the same turn; blend towards the nearer of the two.
        double bb = std::cos(a - b) < 0 ? b + 3.14159265358979323846 : b;
        // From 0 towards 90 with t = 0.04, c is about 0.988 and s about 0.028, which is a heading
        // of about 3.28 degrees, not the 3.6 of an even turn.
        double c = (1 - t) * std::cos(a) + t * std::cos(bb);
        double s = (1 - t) * std::sin(a) + t * std::sin(bb);
        a = std::atan2(s, c);
    }
    return static_cast<float>(a / toHalf);
}

void PlayerFixture::SetUp() {
    // The rig under test is the one the game ships.
    Engine::Resources::SetRoot(HS_DEFAULT_RESOURCES_DIR);
    Engine::Random::Seed(20260101);
    floor = MakeBox("Floor", {0, -0.5f, 0}, {80, 1, 80});
}

FirstPersonController* PlayerFixture::SpawnRig(Engine::Vector3 at, float yaw) {
    auto rigTemplate = Engine::Resources::Load<Engine::Template>(RigPath);
    if (!rigTemplate) {
        ADD_FAILURE() << "the shipped rig " << RigPath << " does not load";
        return nullptr;
    }
    // The extra 0.01 starts the capsule clear of the floor, so the rig still has to land; at.y is
    // the height of the floor.
    rig = Engine::Instantiate(*rigTemplate, {at.x, at.y + StandingHeight + 0.01f, at.z},
                              Engine::Quaternion::Euler(0, yaw, 0));
    if (!rig) {
        ADD_FAILURE() << "the shipped rig " << RigPath << " does not instantiate";
        return nullptr;
    }
    player = rig->GetComponent<FirstPersonController>();
    if (!player) ADD_FAILURE() << "the shipped rig has no FirstPersonController";
    return player;
}

void PlayerFixture::Settle(int frames) { engine.StepFrames(frames); }

Engine::Vector3 PlayerFixture::Flat() const {
    // Needs a rig from SpawnRig; the pointer is not checked here.
    Engine::Vector3 p = rig->GetTransform().Position();
    return {p.x, 0, p.z};
}

}  // namespace PlayerTest
