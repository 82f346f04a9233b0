/*
 * Builds the world that the guard tests run in and records what the guards report. SetUp lays the
 * floor and installs the loss recorder, and the tests then spawn guards, rigs, targets, walls or a
 * whole level into it. Trace events are collected from the fixture's construction on, so tests can
 * ask what happened and when. The spawning helpers that load content report a failure and return
 * null, so callers must check the pointer before using it.
 */
#include "tests/guards/GuardTestSupport.h"

#include "engine/Content/ContentLoader.h"
#include "engine/Content/Template.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/PhysicsScene/Collider.h"
#include "engine/Resources/Resources.h"
#include "engine/Time/Time.h"

namespace GuardTest {

// The callback captures this, so the object must stay where it is while observing. A field missing
// from the event is stored as an empty string.
GuardEvents::GuardEvents() {
    observer = Engine::Trace::AddObserver([this](const std::string& event, const Engine::Json& fields) {
        if (event != "guard") return;
        events.push_back({fields.value("name", ""), fields.value("state", ""), Engine::Time::TimeSinceStart()});
    });
}

GuardEvents::~GuardEvents() { Engine::Trace::RemoveObserver(observer); }

// An unknown state simply counts 0, so a misspelt name would satisfy a test that expects no
// events.
int GuardEvents::Count(const std::string& state) const {
    int n = 0;
    for (const GuardEvent& e : events) n += e.state == state;
    return n;
}

double GuardEvents::FirstTime(const std::string& state) const {
    for (const GuardEvent& e : events)
        if (e.state == state) return e.time;
    return -1;
}

// Fixtures that override this call it first, so the recorder is in place before a guard is
// spawned. The floor is 1 thick and centred at -0.5, which puts its top at y = 0.
void GuardFixture::SetUp() {
    // The guard under test is the one the game ships.
    Engine::Resources::SetRoot(HS_DEFAULT_RESOURCES_DIR);
    floor = MakeWall({0, -0.5f, 0}, {80, 1, 80});
    Engine::GameObject* controller = Engine::GameObject::Create("GamePlay");
    gc = controller->AddComponent<LossRecorder>();
    GameManager::Instance().GC = gc;
}

AIHandle* GuardFixture::SpawnGuard(Engine::Vector3 at, float yaw, std::vector<Engine::Vector3> waypoints) {
    auto guardTemplate = Engine::Resources::Load<Engine::Template>(GuardPath);
    if (!guardTemplate) {
        // ADD_FAILURE instead of an ASSERT, because gtest's fatal asserts need a function that
        // returns void.
        ADD_FAILURE() << "the shipped guard " << GuardPath << " does not load";
        return nullptr;
    }
    Engine::GameObject* guard = Engine::Instantiate(*guardTemplate, at, Engine::Quaternion::Euler(0, yaw, 0));
    if (!guard) {
        ADD_FAILURE() << "the shipped guard does not instantiate";
        return nullptr;
    }
    // Replaces the template's own route before the next frame is stepped; with the default
    // argument the route becomes empty.
    if (auto* path = guard->GetComponent<Waypoints::WaypointFollower>()) path->waypoints = std::move(waypoints);
    auto* ai = guard->GetComponent<AIHandle>();
    if (!ai) ADD_FAILURE() << "the shipped guard has no AIHandle";
    return ai;
}

Engine::GameObject* GuardFixture::MakeTarget(Engine::Vector3 at, Engine::Vector3 size) {
    Engine::GameObject* target = Engine::GameObject::Create("Target");
    target->SetLayer(PlayerLayer);
    target->GetTransform().SetPosition(at);
    auto* box = target->AddComponent<Engine::BoxCollider>();
    box->size = size;
    // The size is changed after the component was added, so the shape has to be applied again.
    box->ApplyShape();
    return target;
}

Engine::GameObject* GuardFixture::MakeWall(Engine::Vector3 at, Engine::Vector3 size) {
    Engine::GameObject* wall = Engine::GameObject::Create("Wall");
    wall->GetTransform().SetPosition(at);
    auto* box = wall->AddComponent<Engine::BoxCollider>();
    box->size = size;
    box->ApplyShape();
    return wall;
}

FirstPersonController* GuardFixture::SpawnRig(Engine::Vector3 at, float yaw) {
    auto rigTemplate = Engine::Resources::Load<Engine::Template>(RigPath);
    if (!rigTemplate) {
        ADD_FAILURE() << "the shipped rig " << RigPath << " does not load";
        return nullptr;
    }
    // The rig's origin is its capsule's centre: feet at y = 0 put it at 0.96, the last 0.01
    // keeping the capsule clear of the floor.
    Engine::GameObject* rig =
        Engine::Instantiate(*rigTemplate, {at.x, at.y + RigHeight + 0.01f, at.z}, Engine::Quaternion::Euler(0, yaw, 0));
    if (!rig) {
        ADD_FAILURE() << "the shipped rig does not instantiate";
        return nullptr;
    }
    return rig->GetComponent<FirstPersonController>();
}

Engine::GameObject* GuardFixture::LoadFixtureLevel(const std::string& name) {
    const std::string path = std::string(HS_TEST_FIXTURES_DIR) + "/Levels/" + name + ".json";
    Engine::Json doc = Engine::ContentLoader::ReadFile(path);
    // A file that fails to read or parse shows up as a discarded document, not as an exception.
    if (doc.is_discarded()) {
        ADD_FAILURE() << path << " does not read";
        return nullptr;
    }
    Engine::Template level(std::move(doc), path);
    Engine::GameObject* root = Engine::Instantiate(level);
    if (!root) ADD_FAILURE() << path << " does not instantiate";
    return root;
}

void GuardFixture::StepUntilTime(double time) {
    // Half a frame of slack: frame times are sums of a float step.
    while (Now() + Step / 2 < time) engine.StepFrames(1);
}

double GuardFixture::Now() { return Engine::Time::TimeSinceStart(); }

FieldOfView* ConeOf(AIHandle& guard) {
    Engine::GameObject* view = guard.FieldofView.Get();
    return view ? view->GetComponent<FieldOfView>() : nullptr;
}

// A guard without an animator also reads false, so a check for false does not prove that the
// parameter exists.
bool AnimatorBool(AIHandle& guard, const char* name) {
    auto* animator = guard.GetComponent<Engine::Animator>();
    return animator && animator->GetBool(name);
}

}  // namespace GuardTest
