// A level's night: its light while it is there, the scene's own once it goes; and the shipped
// levels and menu agree on what ships.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/Content/ContentLoader.h"
#include "engine/Content/Json.h"
#include "engine/Content/Template.h"
#include "engine/Graphics/Light.h"
#include "engine/Graphics/MeshRenderer.h"
#include "engine/Graphics/RenderSettings.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"
#include "game/LevelAtmosphere.h"
#include "game/LevelSpawner.h"
#include "tests/levels/LevelTestSupport.h"

using Engine::Color;
using Engine::GameObject;

namespace {

// The scene's fog, ambient light and sun get known values first, so there is something definite to
// come back to. The level replaces them, for instance fog density 0.01 with 0.03, until it is
// destroyed.
TEST(LevelAtmosphereTest, TheLevelsLightHoldsWhileItIsThereAndTheScenesComesBackWhenItGoes) {
    Engine::TestEngine engine;
    Engine::FogSettings sceneFog;
    sceneFog.enabled = true;
    sceneFog.density = 0.01f;
    Engine::RenderSettings::SetFog(sceneFog);
    Engine::RenderSettings::SetAmbientLight(Color{0.4f, 0.4f, 0.4f});
    auto* sun = GameObject::Create("Sun")->AddComponent<Engine::Light>();
    sun->SetColor(Color::White());
    sun->SetIntensity(1.0f);

    GameObject* level = GameObject::Create("Level");
    // Switched off before the component goes on, so that its fields can be filled in first; the
    // expectations below read the result straight after SetActive(true), without a frame in
    // between.
    level->SetActive(false);
    auto* night = level->AddComponent<LevelAtmosphere>();
    night->ambientLight = Color{0.1f, 0.1f, 0.2f};
    night->sunColor = Color{0.5f, 0.6f, 0.9f};
    night->sunIntensity = 0.4f;
    night->fogDensity = 0.03f;
    level->SetActive(true);
    EXPECT_EQ(Engine::RenderSettings::AmbientLight(), Color(0.1f, 0.1f, 0.2f));
    EXPECT_EQ(sun->GetColor(), Color(0.5f, 0.6f, 0.9f));
    EXPECT_FLOAT_EQ(sun->GetIntensity(), 0.4f);
    EXPECT_FLOAT_EQ(Engine::RenderSettings::Fog().density, 0.03f);
    EXPECT_TRUE(Engine::RenderSettings::Fog().enabled) << "the scene's fog switch is the scene's";

    // No frame is run after this either, so the scene's light has to be put back within the
    // Destroy call itself.
    Engine::Destroy(level);
    EXPECT_EQ(Engine::RenderSettings::AmbientLight(), Color(0.4f, 0.4f, 0.4f));
    EXPECT_EQ(sun->GetColor(), Color::White());
    EXPECT_FLOAT_EQ(sun->GetIntensity(), 1.0f);
    EXPECT_FLOAT_EQ(Engine::RenderSettings::Fog().density, 0.01f);
}

// No object with a Light is made here, so there is no sun to find; the ambient light must still
// change and then return to the scene's 0.4 grey.
TEST(LevelAtmosphereTest, WithoutASunOnlyTheAmbientLightAndTheFogChange) {
    Engine::TestEngine engine;
    Engine::RenderSettings::SetAmbientLight(Color{0.4f, 0.4f, 0.4f});
    GameObject* level = GameObject::Create("Level");
    level->SetActive(false);
    level->AddComponent<LevelAtmosphere>()->ambientLight = Color{0.1f, 0.1f, 0.2f};
    level->SetActive(true);
    EXPECT_EQ(Engine::RenderSettings::AmbientLight(), Color(0.1f, 0.1f, 0.2f));
    Engine::Destroy(level);
    EXPECT_EQ(Engine::RenderSettings::AmbientLight(), Color(0.4f, 0.4f, 0.4f));
}

// Reads the level list off a short-lived instance of the shipped spawner, without running a frame,
// and needs a live TestEngine in the caller. A template that does not load is reported with
// EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value, and gives
// an empty list.
std::vector<std::shared_ptr<Engine::Template>> ShippedLevels() {
    auto spawnerTemplate = Engine::Resources::Load<Engine::Template>("Templates/LevelSpawner");
    EXPECT_TRUE(spawnerTemplate);
    if (!spawnerTemplate) return {};
    GameObject* spawner = Engine::Instantiate(*spawnerTemplate);
    // Copied before the spawner is destroyed; the shared pointers keep the templates alive for the
    // caller.
    std::vector<std::shared_ptr<Engine::Template>> levels = spawner->GetComponent<LevelSpawner>()->GameLevels;
    Engine::Destroy(spawner);
    return levels;
}

TEST(ShippedLevelLookTest, EveryLevelHasItsNightLampsOverItsGuardsAndAThemeOfItsOwnBesideItsNeighbours) {
    Engine::TestEngine engine;
    const auto levels = ShippedLevels();
    ASSERT_GE(levels.size(), 10u) << "at least ten levels ship";
    // Only neighbours are compared, so the first and third level may share a floor material. The
    // empty start value lets the first level pass as long as its material has a name.
    std::string previousFloor;
    for (const auto& t : levels) {
        ASSERT_TRUE(t);
        SCOPED_TRACE(t->ResourcePath());
        GameObject* level = Engine::Instantiate(*t);
        ASSERT_NE(level, nullptr);
        EXPECT_NE(level->GetComponent<LevelAtmosphere>(), nullptr);
        std::vector<Engine::Light*> lamps;
        level->GetComponentsInChildren(lamps, true);
        int spots = 0;
        for (Engine::Light* l : lamps) spots += l->Type() == Engine::LightType::Spot;
        // The direct children of Guards are taken as the beats: three of them call for 3 + 2 = 5
        // spot lights in the whole level.
        GameObject* guards = LevelTest::FindBelow(*level, "Guards");
        ASSERT_NE(guards, nullptr);
        // One pool of light over each beat, one over the goal, one at the start.
        EXPECT_EQ(spots, guards->GetTransform().ChildCount() + 2);
        // Neighbouring levels look different: their floors are not of one material.
        GameObject* floor = LevelTest::FindBelow(*level, "Floor 1");
        ASSERT_NE(floor, nullptr);
        auto* renderer = floor->GetComponent<Engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        const std::string material = renderer->DrawnMaterial().name;
        EXPECT_NE(material, previousFloor);
        previousFloor = material;
        Engine::Destroy(level);
    }
}

// The number word that opens the menu's tagline ("Ten vaults. ...").
int VaultsPromised(const Engine::Json& node) {
    // The index is the number, so words[10] is "ten". A count above fifteen needs more words here,
    // or it reads as -1.
    static const char* const words[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight",
                                        "nine", "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen"};
    if (node.is_object()) {
        if (node.contains("text") && node["text"].is_string()) {
            std::string text = node["text"].get<std::string>();
            const size_t at = text.find(" vaults");
            if (at != std::string::npos) {
                // Everything before " vaults" has to be the number word: "Ten vaults" gives "Ten",
                // then "ten" and 10, while "All ten vaults" gives "all ten" and -1.
                std::string word = text.substr(0, at);
                for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                for (int n = 0; n < static_cast<int>(std::size(words)); ++n)
                    if (word == words[n]) return n;
                // Not 0, so that the search stops here and the caller's check for a positive count
                // fails.
                return -1;
            }
        }
        // Depth-first through the values; 0 means nothing found in that branch, and the first
        // other answer is passed straight up.
        for (const auto& [key, value] : node.items())
            if (int n = VaultsPromised(value); n != 0) return n;
    } else if (node.is_array()) {
        for (const auto& value : node)
            if (int n = VaultsPromised(value); n != 0) return n;
    }
    return 0;
}

TEST(ShippedLevelLookTest, TheMainMenuPromisesAsManyVaultsAsTheGameShips) {
    Engine::TestEngine engine;
    const std::string menu = Engine::Resources::Locate("HalvaneInteractive/Portico/MainMenuPanel", {".json"});
    ASSERT_FALSE(menu.empty());
    const int promised = VaultsPromised(Engine::ContentLoader::ReadFile(menu));
    ASSERT_GT(promised, 0) << "the tagline names its vaults in words";
    EXPECT_EQ(promised, static_cast<int>(ShippedLevels().size()));
}

}  // namespace
