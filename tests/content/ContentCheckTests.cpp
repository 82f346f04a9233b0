// The content check of the shipped Resources/ folder: every scene, template, controller, material,
// mixer set-up and settings asset loads through its own loader without errors, and the content
// gives the game what it relies on. Broken fixtures show that each check catches what it guards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Content/Template.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"
#include "game/AIHandle.h"
#include "game/FirstPersonController.h"
#include "game/LevelSpawner.h"
#include "tests/content/ContentCheck.h"

using ContentTest::ContentFile;
using ContentTest::ContentKind;
using Engine::GameObject;

namespace ContentTest {
// GoogleTest finds PrintTo by argument-dependent lookup, so it must be in the namespace of
// ContentFile. Without it, a failing parameter would be printed as raw bytes.
void PrintTo(const ContentFile& f, std::ostream* os) { *os << f.resourcePath; }
}  // namespace ContentTest

namespace {

const std::vector<ContentFile>& Shipped() {
    // The folder is scanned once, on the first call, whether that comes from the parameter list
    // below or from a test.
    static const std::vector<ContentFile> files = ContentTest::FindContent(HS_DEFAULT_RESOURCES_DIR);
    return files;
}

// Puts each problem on an indented line of its own; an empty list gives an empty string.
std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}

// GoogleTest allows only letters, digits and underscores in parameter names, so "Fader
// (Landscape)" becomes "Fader__Landscape_". Names must also be unique: paths that differ only in
// such replaced characters would clash.
std::string TestName(const std::string& path) {
    std::string name;
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for non-ASCII text.
    for (char c : path) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// Builds each shipped template and scene in an engine of its own and hands its roots to `visit`.
void ForEachBuilt(const std::function<void(const ContentFile&, GameObject&)>& visit) {
    for (const ContentFile& f : Shipped()) {
        if (f.kind != ContentKind::Template && f.kind != ContentKind::Scene) continue;
        // Lives for one file only, so `visit` must not keep pointers to the objects it is given. A
        // file that does not build gives no visit, which is why the callers also check that they
        // found something.
        Engine::TestEngine engine;
        Engine::Resources::SetRoot(HS_DEFAULT_RESOURCES_DIR);
        for (GameObject* root : ContentTest::BuildObjects(f)) visit(f, *root);
    }
}

class ShippedContentFileTest : public ::testing::TestWithParam<ContentFile> {
protected:
    Engine::TestEngine engine;
    // LoadProblems loads most kinds by resource path, so the root must be the folder that
    // Shipped() scanned. GoogleTest makes a new fixture for each parameter, so each file gets a
    // fresh engine.
    void SetUp() override { Engine::Resources::SetRoot(HS_DEFAULT_RESOURCES_DIR); }
};

TEST_P(ShippedContentFileTest, LoadsThroughItsOwnLoaderWithoutErrors) {
    const std::vector<std::string> problems = ContentTest::LoadProblems(engine, GetParam());
    EXPECT_TRUE(problems.empty()) << GetParam().resourcePath << " (" << ContentTest::KindName(GetParam().kind)
                                  << "):" << Lines(problems);
}

// Makes one test per shipped file, so a failure names the file and the others still run.
INSTANTIATE_TEST_SUITE_P(Resources, ShippedContentFileTest, ::testing::ValuesIn(Shipped()),
                         [](const auto& info) { return TestName(info.param.resourcePath); });

TEST(ShippedContentTest, TheResourcesHoldEveryKindOfContentTheGameLoads) {
    std::map<ContentKind, int> counts;
    for (const ContentFile& f : Shipped()) ++counts[f.kind];
    for (ContentKind kind : {ContentKind::Scene, ContentKind::Template, ContentKind::AnimatorController,
                             ContentKind::Material, ContentKind::MixerSetup, ContentKind::Settings})
        EXPECT_GT(counts[kind], 0) << "no " << ContentTest::KindName(kind) << " found";
    // Indexing the map adds a zero for a kind that was not seen, so this holds when there are no
    // unknown files.
    EXPECT_EQ(counts[ContentKind::Unknown], 0);
}

TEST(ShippedContentTest, EverySceneTheGameLoadsByNameIsThere) {
    std::vector<std::string> problems;
    ContentTest::SceneProblems(Shipped(), problems);
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

TEST(ShippedContentTest, EveryGuardCarriesTwoGunsThreeMoodIconsAConeAndALookTarget) {
    std::vector<std::string> problems;
    // Counted because content without guards would have no problems either and would pass
    // unnoticed.
    int guards = 0;
    ForEachBuilt([&](const ContentFile& f, GameObject& root) {
        std::vector<AIHandle*> found;
        root.GetComponentsInChildren(found, true);
        guards += static_cast<int>(found.size());
        ContentTest::GuardProblems(root, f.resourcePath, problems);
    });
    EXPECT_GT(guards, 0) << "the shipped content has guards";
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

TEST(ShippedContentTest, EveryPlayerRigHasFootstepClipsAndAWeaponObjectForEveryCharacter) {
    // Needs a first pass of its own: the controller that lists the characters and the rigs that
    // need a weapon for each may be in different files, so the highest count must be known before
    // a rig is judged.
    std::size_t characters = 0;
    ForEachBuilt([&](const ContentFile&, GameObject& root) {
        characters = std::max(characters, ContentTest::CharacterCount(root));
    });
    EXPECT_GE(characters, 3u) << "the gameplay controller offers the three characters";
    std::vector<std::string> problems;
    int rigs = 0;
    ForEachBuilt([&](const ContentFile& f, GameObject& root) {
        std::vector<FirstPersonController*> found;
        root.GetComponentsInChildren(found, true);
        rigs += static_cast<int>(found.size());
        // Judged against the highest count in all the content, not just that of the rig's own
        // file.
        ContentTest::RigProblems(root, characters, f.resourcePath, problems);
    });
    EXPECT_GT(rigs, 0) << "the shipped content has a player rig";
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

TEST(ShippedContentTest, EveryLevelOfEverySpawnerHasAGoalASpawnPointAndAPathThatReachesTheGoal) {
    std::vector<std::string> problems;
    std::size_t levels = 0;
    ForEachBuilt([&](const ContentFile& f, GameObject& root) {
        std::vector<LevelSpawner*> spawners;
        root.GetComponentsInChildren(spawners, true);
        for (LevelSpawner* spawner : spawners) {
            // Keeps the longest list of any single spawner, so two spawners with three levels each
            // count as 3 and do not reach the five expected below.
            levels = std::max(levels, spawner->GameLevels.size());
            for (std::size_t i = 0; i < spawner->GameLevels.size(); ++i) {
                // Levels are numbered from one in messages: index 0 is "level 1".
                const std::string where = f.resourcePath + " level " + std::to_string(i + 1);
                const auto& t = spawner->GameLevels[i];
                GameObject* level = t ? Engine::Instantiate(*t) : nullptr;
                // Covers both an empty entry and a template that does not build. Moving on here
                // also keeps the line below from using an empty `t`.
                if (!level) {
                    problems.push_back(where + ": does not build");
                    continue;
                }
                ContentTest::LevelProblems(*level, where + " (" + t->ResourcePath() + ")", problems);
                // Each level is destroyed once checked, so the levels do not pile up in the
                // engine.
                Engine::Destroy(level);
            }
        }
    });
    EXPECT_GE(levels, 5u) << "the game ships at least five levels";
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

TEST(ShippedContentTest, EveryViewTemplateCarriesItsViewComponentInBothOrientations) {
    // ViewTemplateProblems starts from the templates it finds and would accept a folder with no
    // views at all. Asking for one known view shows that the paths in its table match the real
    // files.
    const bool hasFader = std::any_of(Shipped().begin(), Shipped().end(), [](const ContentFile& f) {
        return f.resourcePath == "HalvaneInteractive/FadeSystem/Fader (Landscape)";
    });
    EXPECT_TRUE(hasFader);
    std::vector<std::string> problems;
    ContentTest::ViewTemplateProblems(Shipped(), problems);
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

// Each broken fixture, checked the way the shipped content is, names its own fault.
enum class Check { Load, Guard, Rig, Level, View, Scenes };

struct BrokenCase {
    const char* name;
    const char* path;  // resource path below the fixtures folder; "" for checks over all files
    Check check;
    // Matched as a part of the text, so it needs only the words that set this fault apart.
    const char* expected;  // text one of the problems contains
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
};

class BrokenFixtureTest : public ::testing::TestWithParam<BrokenCase> {
protected:
    Engine::TestEngine engine;
    // Switches the resources root to the fixtures, so that templates and assets are looked up
    // there and not in the shipped folder.
    void SetUp() override { Engine::Resources::SetRoot(HS_TEST_FIXTURES_DIR); }
};

TEST_P(BrokenFixtureTest, TheCheckReportsTheFault) {
    const BrokenCase& c = GetParam();
    const std::vector<ContentFile> files = ContentTest::FindContent(HS_TEST_FIXTURES_DIR);
    auto it = std::find_if(files.begin(), files.end(), [&](const ContentFile& f) { return f.resourcePath == c.path; });
    // Only a case with an empty path may go on without a file. The Load, Guard, Rig and Level
    // branches dereference `it`, so a misspelt path has to stop the test here.
    ASSERT_TRUE(it != files.end() || !*c.path) << c.path;
    std::vector<std::string> problems;
    switch (c.check) {
        case Check::Load: problems = ContentTest::LoadProblems(engine, *it); break;
        // The view and scene checks look at the whole fixtures folder; the case's path only makes
        // sure that the fixture exists.
        case Check::View: ContentTest::ViewTemplateProblems(files, problems); break;
        case Check::Scenes: ContentTest::SceneProblems(files, problems); break;
        case Check::Guard:
        case Check::Rig:
        case Check::Level:
            for (GameObject* root : ContentTest::BuildObjects(*it)) {
                if (c.check == Check::Guard) ContentTest::GuardProblems(*root, c.path, problems);
                // Three characters make the needed indexes 0 to 2, which is why the case for
                // missing weapons expects "character 2".
                if (c.check == Check::Rig) ContentTest::RigProblems(*root, 3, c.path, problems);
                if (c.check == Check::Level) ContentTest::LevelProblems(*root, c.path, problems);
            }
            break;
    }
    // One matching problem is enough and others may stand beside it, because a fixture can have
    // several faults: OneStepRig and Pathless each serve two cases.
    const bool named = std::any_of(problems.begin(), problems.end(),
                                   [&](const std::string& p) { return p.find(c.expected) != std::string::npos; });
    EXPECT_TRUE(named) << "expected a problem with \"" << c.expected << "\", got:" << Lines(problems);
}

// The first field of a case becomes part of the test's name, so it must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BrokenFixtureTest,
    ::testing::Values(
        BrokenCase{"UnknownComponentType", "Templates/UnknownType", Check::Load, "NoSuchComponent"},
        BrokenCase{"UnknownField", "Templates/UnknownField", Check::Load, "BladeSpeed"},
        BrokenCase{"UnresolvedReference", "Templates/UnresolvedReference", Check::Load, "PlayerSpawnPoint"},
        BrokenCase{"MissingAsset", "Templates/MissingClip", Check::Load, "clip"},
        BrokenCase{"BrokenController", "Animations/Broken", Check::Load, "Nowhere"},
        BrokenCase{"BrokenMaterial", "Materials/Broken", Check::Load, "colour"},
        BrokenCase{"UnknownKindOfContent", "Mystery", Check::Load, "no loader reads this kind"},
        BrokenCase{"GuardWithOneGun", "Templates/OneGunGuard", Check::Guard, "needs two guns"},
        BrokenCase{"RigWithOneFootstep", "Templates/OneStepRig", Check::Rig, "footstep clips"},
        BrokenCase{"RigWithoutWeapons", "Templates/OneStepRig", Check::Rig, "no weapon object for character 2"},
        BrokenCase{"LevelWithoutSpawnPoint", "Levels/Pathless", Check::Level, "no PlayerSpawnPoint"},
        BrokenCase{"LevelWhosePathStops", "Levels/Pathless", Check::Level, "before the goal"},
        BrokenCase{"NoSplashScene", "", Check::Scenes, "Scenes/SplashScreen: the scene is missing"},
        BrokenCase{"ViewTemplateWithoutItsView", "HalvaneInteractive/Tollgate/HalvaneAds/Prefabs/IconAd (Landscape)",
                   Check::View, "carries HalvaneAdsIcon"},
        BrokenCase{"ViewTemplateWithoutItsOtherOrientation",
                   "HalvaneInteractive/Tollgate/HalvaneAds/Prefabs/IconAd (Landscape)", Check::View,
                   "IconAd (Portrait) is missing"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
