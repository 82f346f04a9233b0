/*
 * Runs LevelSpawner on fixture templates and checks which level it builds, what it saves, where
 * the player ends up and what it logs. The fixture gives each test a fresh SaveData and a player
 * rig; Spawn then instantiates a spawner, lets the test change its fields and runs one frame, in
 * which the level is expected to be built. The saved level is shared state, so it has to be set
 * before spawning. Two tables of cases cover the choice of level and bad level data, and single
 * tests cover the random choice, placement and destruction.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Portico/SaveData.h"
#include "engine/Content/Template.h"
#include "engine/Content/TypeRegistry.h"
#include "engine/PhysicsScene/CharacterController.h"
#include "engine/Platform/Random.h"
#include "engine/Resources/Resources.h"
#include "engine/Testing/TestEngine.h"
#include "game/LevelSpawner.h"
#include "game/WinAnimationHandle.h"
#include "tests/levels/LevelTestSupport.h"

using Engine::GameObject;
using Engine::Quaternion;
using Engine::Vector3;
using HalvaneInteractive::Portico::SaveData;

// Records, when a level holding it is built, whether the player's character controller is on.
class CapsuleProbe : public Engine::Component {
public:
    // Static, so the test can read it without reaching for the probe inside the level; it outlives
    // a test, which is why the test that uses it clears it before and after.
    static inline std::vector<bool> seen;
    void Awake() override {
        if (GameObject* player = GameObject::FindWithTag("Player"))
            if (auto* capsule = player->GetComponent<Engine::CharacterController>()) seen.push_back(capsule->Enabled());
    }
};

namespace {

constexpr const char* OverrideLog = "LevelSpawner: level set to";

struct LevelSpawnerTest : ::testing::Test {
    Engine::TestEngine engine;
    GameObject* rig = nullptr;

    void SetUp() override {
        // The root has to point at the fixtures before the rig is loaded, and the probe has to be
        // registered before a template that holds one is built. A failed ASSERT in SetUp makes
        // gtest skip the test body.
        Engine::Resources::SetRoot(HS_TEST_FIXTURES_DIR);
        Engine::TypeRegistry::RegisterComponent<CapsuleProbe>("CapsuleProbe");
        SaveData::Instance = std::make_unique<SaveData>();
        rig = LevelTest::Build("Templates/TestRig");
        ASSERT_NE(rig, nullptr);
    }
    void TearDown() override { SaveData::Instance.reset(); }

    // A spawner from `path`, adjusted by `setup` before its first frame, after that frame.
    template <class F>
    LevelSpawner* Spawn(F setup, const std::string& path = "Templates/Spawner3", Vector3 position = {},
                        Quaternion rotation = Quaternion::Identity()) {
        // Null when the template does not load, does not build or holds no LevelSpawner, so
        // callers assert on the result. `setup` has to run between Instantiate and the first
        // frame, or its changes would come too late for the level built in that frame.
        auto t = Engine::Resources::Load<Engine::Template>(path);
        GameObject* o = t ? Engine::Instantiate(*t, position, rotation) : nullptr;
        auto* spawner = o ? o->GetComponent<LevelSpawner>() : nullptr;
        if (!spawner) return nullptr;
        setup(*spawner);
        engine.StepFrames(1);
        return spawner;
    }
    LevelSpawner* Spawn(int savedLevel, int overrideLevel) {
        SaveData::Instance->Level = savedLevel;
        return Spawn([&](LevelSpawner& s) { s.GameManager_Instance_Level = overrideLevel; });
    }
    // Name of the level the spawner built; empty when it built none.
    static std::string Built(const LevelSpawner& spawner) {
        // Goes by the first child alone, so the spawner templates must not bring children of their
        // own.
        const auto& children = spawner.GetTransform().Children();
        return children.empty() ? std::string() : children.front()->GetGameObject().Name();
    }
    Engine::CharacterController& Capsule() const { return *rig->GetComponent<Engine::CharacterController>(); }
};

// `savedAfter` does double duty: it is the expected saved level and the number looked for in the
// log line. With `overrideLogged` false that line must be absent.
struct ChoiceCase {
    const char* name;
    int savedLevel;
    int overrideLevel;
    const char* built;
    int savedAfter;
    bool overrideLogged;
    friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
};

class LevelChoiceTest : public LevelSpawnerTest, public ::testing::WithParamInterface<ChoiceCase> {};

}  // namespace

TEST_P(LevelChoiceTest, TheSpawnerBuildsTheTemplateOfTheSavedLevelOrOfTheOverride) {
    const ChoiceCase& c = GetParam();
    LevelSpawner* spawner = Spawn(c.savedLevel, c.overrideLevel);
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(Built(*spawner), c.built);
    EXPECT_EQ(SaveData::Instance->Level, c.savedAfter);
    EXPECT_EQ(engine.LogContains(std::string(OverrideLog) + " " + std::to_string(c.savedAfter)), c.overrideLogged);
}

// Levels count from 1, so saved level 1 is Alpha and 3 is Gamma. An override wins over the saved
// level and is written back to it: saved 3 with override 1 builds Alpha, leaves 1 saved and logs
// the change. Zero and negative overrides leave the saved level in charge.
INSTANTIATE_TEST_SUITE_P(
    Choices, LevelChoiceTest,
    ::testing::Values(ChoiceCase{"FirstLevel", 1, 0, "Alpha", 1, false},
                      ChoiceCase{"LastLevel", 3, 0, "Gamma", 3, false},
                      ChoiceCase{"OverrideRaisesTheSavedLevel", 1, 2, "Beta", 2, true},
                      ChoiceCase{"OverrideLowersTheSavedLevel", 3, 1, "Alpha", 1, true},
                      ChoiceCase{"OverrideOfTheLastLevel", 2, 3, "Gamma", 3, true},
                      ChoiceCase{"NegativeOverrideIsOff", 2, -4, "Beta", 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelSpawnerTest, PastTheLastTemplateARandomOneIsBuiltFromTheSeededGeneratorAndTheOverrideIsIgnored) {
    // Level 4 is past the three templates, so each of the 24 rounds draws at random; an even
    // spread would be 8 apiece, and the check below asks for at least 3.
    auto choices = [&] {
        std::vector<std::string> built;
        for (int i = 0; i < 24; ++i) {
            LevelSpawner* spawner = Spawn(4, 2);
            EXPECT_NE(spawner, nullptr);
            if (!spawner) break;
            built.push_back(Built(*spawner));
            Engine::Destroy(&spawner->GetGameObject());
        }
        return built;
    };
    Engine::Random::Seed(20240611);
    const std::vector<std::string> first = choices();
    // Seeding again with the same number must replay the same 24 draws; the fixed seed also keeps
    // the count check from failing by chance.
    Engine::Random::Seed(20240611);
    const std::vector<std::string> second = choices();

    EXPECT_EQ(first, second) << "the choice comes from the engine's shared, seedable generator";
    std::map<std::string, int> counts;
    for (auto& name : first) ++counts[name];
    EXPECT_EQ(counts.size(), 3u) << "every template can be chosen, and only those";
    for (auto& [name, n] : counts) {
        EXPECT_TRUE(name == "Alpha" || name == "Beta" || name == "Gamma") << name;
        EXPECT_GE(n, 3) << name << " is chosen far less often than a uniform choice would";
    }
    EXPECT_EQ(SaveData::Instance->Level, 4);
    // The prefix alone is looked for, so an override logged with any number would fail.
    EXPECT_FALSE(engine.LogContains(OverrideLog));
}

TEST_F(LevelSpawnerTest, TheOverrideAuthoredOnATemplateInstanceSetsTheSavedLevel) {
    SaveData::Instance->Level = 1;
    LevelSpawner* spawner = Spawn([](LevelSpawner&) {}, "Templates/Spawner3Level2");
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->GameManager_Instance_Level, 2);
    EXPECT_EQ(Built(*spawner), "Beta");
    EXPECT_EQ(SaveData::Instance->Level, 2);
    EXPECT_TRUE(engine.LogContains(std::string(OverrideLog) + " 2"));
}

TEST_F(LevelSpawnerTest, TheLevelIsTheSpawnersChildAtItsPoseAndThePlayerStartsAtTheSpawnPoint) {
    // Away from the origin and turned, so that a level or a player left at the default pose would
    // show.
    const Vector3 at{4, 0, -6};
    const Quaternion turned = Quaternion::Euler({0, 90, 0});
    SaveData::Instance->Level = 2;
    // Switched off beforehand, so the last check shows that the spawner turns the controller on
    // and does not just leave it as it was.
    Capsule().SetEnabled(false);
    LevelSpawner* spawner = Spawn([](LevelSpawner&) {}, "Templates/Spawner3", at, turned);
    ASSERT_NE(spawner, nullptr);

    Engine::Transform& level = *spawner->GetTransform().GetChild(0);
    EXPECT_EQ(level.GetGameObject().Name(), "Beta");
    EXPECT_LT(Vector3::Distance(level.Position(), at), 1e-5f);
    EXPECT_LT(Quaternion::Angle(level.Rotation(), turned), 0.01f);

    EXPECT_EQ(spawner->PlayerRef.Get(), rig);
    ASSERT_TRUE(spawner->SpawnPointRef);
    EXPECT_TRUE(spawner->SpawnPointRef->GetGameObject().GetTransform().IsChildOf(level));
    const Engine::Transform& start = spawner->SpawnPointRef->PlayerSpawnPoint->GetTransform();
    EXPECT_EQ(spawner->SpawnPointRef->PlayerSpawnPoint->Name(), "Start");
    EXPECT_LT(Vector3::Distance(rig->GetTransform().Position(), start.Position()), 1e-5f);
    EXPECT_LT(Quaternion::Angle(rig->GetTransform().Rotation(), start.Rotation()), 0.01f);
    // The start point is turned 60 degrees within the level, so with the spawner's 90 the player
    // faces 150.
    EXPECT_LT(Quaternion::Angle(rig->GetTransform().Rotation(), turned * Quaternion::Euler({0, 60, 0})), 0.01f)
        << "the spawn point turns with the level";
    EXPECT_TRUE(Capsule().Enabled()) << "the character controller is on again once the player is placed";
}

TEST_F(LevelSpawnerTest, ThePlayersCharacterControllerIsOffWhileTheLevelIsBuiltAndOnAfterwards) {
    SaveData::Instance->Level = 1;
    CapsuleProbe::seen.clear();
    LevelSpawner* spawner = Spawn([](LevelSpawner& s) {
        s.GameLevels = {Engine::Resources::Load<Engine::Template>("Levels/Probed")};
    });
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(Built(*spawner), "Probed");
    // Exactly one entry: the probe woke once, found the player and saw its controller off. An
    // empty list would fail too.
    EXPECT_EQ(CapsuleProbe::seen, std::vector<bool>{false});
    EXPECT_TRUE(Capsule().Enabled());
    CapsuleProbe::seen.clear();
}

struct BadDataCase {
    const char* name;
    std::vector<const char*> levels;  // resource paths; "" is an empty slot
    int savedLevel;
    int overrideLevel;
    const char* built;  // "" when no level is built
    bool playerPlaced;
    const char* logged;
    friend void PrintTo(const BadDataCase& c, std::ostream* os) { *os << c.name; }
};

class LevelSpawnerBadDataTest : public LevelSpawnerTest, public ::testing::WithParamInterface<BadDataCase> {};

TEST_P(LevelSpawnerBadDataTest, BadLevelDataIsLoggedAndNeverLeavesThePlayerWithoutItsCharacterController) {
    const BadDataCase& c = GetParam();
    SaveData::Instance->Level = c.savedLevel;
    // A place away from the start points, so that a shift of more than 0.01 afterwards means the
    // player was placed.
    const Vector3 before{7, 0.95f, 7};
    rig->GetTransform().SetPosition(before);
    LevelSpawner* spawner = Spawn([&](LevelSpawner& s) {
        s.GameManager_Instance_Level = c.overrideLevel;
        s.GameLevels.clear();
        for (const char* path : c.levels)
            s.GameLevels.push_back(*path ? Engine::Resources::Load<Engine::Template>(path) : nullptr);
    });
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(Built(*spawner), c.built);
    EXPECT_EQ(Vector3::Distance(rig->GetTransform().Position(), before) > 0.01f, c.playerPlaced);
    EXPECT_TRUE(Capsule().Enabled());
    EXPECT_TRUE(engine.LogContains(c.logged)) << c.logged;
}

// The first two cases fall back to a level that can be built: override 3 of 2 templates is ignored
// and saved level 1 is used, and saved level 0 builds the first. The next three build nothing. In
// the last two the level stands but the player stays put, for want of a goal or a spawn point.
INSTANTIATE_TEST_SUITE_P(
    BadData, LevelSpawnerBadDataTest,
    ::testing::Values(
        BadDataCase{"OverridePastTheLastIsIgnored", {"Levels/Alpha", "Levels/Beta"}, 1, 3, "Alpha", true,
                    "GameManager_Instance_Level 3 is past the last of the 2 level templates"},
        BadDataCase{"SavedLevelBelowOneBuildsTheFirst", {"Levels/Alpha", "Levels/Beta"}, 0, 0, "Alpha", true,
                    "saved level 0 is below 1"},
        BadDataCase{"NoTemplates", {}, 1, 0, "", false, "GameLevels is empty"},
        BadDataCase{"EmptySlot", {"", "Levels/Beta"}, 1, 0, "", false, "GameLevels[0] names no template"},
        BadDataCase{"TemplateThatDoesNotBuild", {"Levels/Broken"}, 1, 0, "", false, "could not be built"},
        BadDataCase{"LevelWithoutGoal", {"Levels/NoGoal"}, 1, 0, "NoGoal", false, "has no WinAnimationHandle"},
        BadDataCase{"GoalWithoutSpawnPoint", {"Levels/NoSpawnPoint"}, 1, 0, "NoSpawnPoint", false,
                    "has no PlayerSpawnPoint"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelSpawnerTest, WithoutAPlayerTheLevelIsStillBuilt) {
    // Has to go before the spawner's first frame. `rig` is not to be used after this, and so
    // neither is Capsule().
    Engine::Destroy(rig);
    SaveData::Instance->Level = 3;
    LevelSpawner* spawner = Spawn([](LevelSpawner&) {});
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(Built(*spawner), "Gamma");
    EXPECT_FALSE(spawner->PlayerRef);
    EXPECT_TRUE(spawner->SpawnPointRef);
    EXPECT_TRUE(engine.LogContains("no object tagged \"Player\""));
}

TEST_F(LevelSpawnerTest, DestroyingTheSpawnerTakesItsLevelWithIt) {
    SaveData::Instance->Level = 1;
    LevelSpawner* spawner = Spawn([](LevelSpawner&) {});
    ASSERT_NE(spawner, nullptr);
    // A handle, so it can be tested after the goal is destroyed; a raw pointer would dangle.
    Engine::Handle<WinAnimationHandle> goal = spawner->SpawnPointRef;
    ASSERT_TRUE(goal);
    Engine::Destroy(&spawner->GetGameObject());
    EXPECT_FALSE(goal);
    EXPECT_EQ(GameObject::FindWithTag("StealObject"), nullptr);
}
