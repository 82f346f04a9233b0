#pragma once
// Helpers of the store tests: a store built from a fixture or the shipped template, the coin
// balance, clicks on its buttons and answers to its alerts as a player gives them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Portico/PTK_StoreManager.h"
#include "Portico/SaveData.h"
#include "engine/Content/Template.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"
#include "engine/Testing/TestEngine.h"
#include "engine/UI/Button.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Text.h"
#include "plugins/NativeServices/NativeDialogs.h"

namespace StoreTests {

// The store of the template at `path`, built as a scene builds it (its creation runs at once);
// null when it is a duplicate that removed itself.
inline PTK_StoreManager* SpawnStore(const char* path) {
    auto t = Engine::Resources::Load<Engine::Template>(path);
    if (!t) {
        ADD_FAILURE() << "template " << path << " not found";
        return nullptr;
    }
    Engine::GameObject* root = Engine::Instantiate(*t);
    if (!root) {
        ADD_FAILURE() << "template " << path << " did not build";
        return nullptr;
    }
    // A duplicate store destroys its object while it is being created.
    return root->IsAlive() ? root->GetComponent<PTK_StoreManager>() : nullptr;
}

// A loaded save with this balance, as the game manager leaves it after start-up.
inline void GiveCoins(int coins) {
    if (!HalvaneInteractive::Portico::SaveData::Instance)
        HalvaneInteractive::Portico::SaveData::Instance = std::make_unique<HalvaneInteractive::Portico::SaveData>();
    HalvaneInteractive::Portico::SaveData::Instance->Coins = coins;
}

inline int Coins() { return HalvaneInteractive::Portico::SaveData::Instance->Coins; }

// The first active button under an object named `name`; null when none.
inline Engine::UI::Button* ButtonNamed(const std::string& name) {
    Engine::GameObject* go = Engine::GameObject::Find(name);
    return go ? go->GetComponent<Engine::UI::Button>() : nullptr;
}

// A player's tap on the button: pressed in the next frame, released (clicked) in the one after.
inline void Tap(Engine::TestEngine& engine, Engine::UI::Button* button) {
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(Engine::UI::EventSystem::Click(*button));
    engine.StepFrames(2);
}

// Presses `label` on the alert shown now; its completion runs in the next frame.
inline void Answer(Engine::TestEngine& engine, const char* label) {
    ASSERT_TRUE(NativeServices::NativeDialogs::Press(label)) << "no alert with a button '" << label << "' is shown";
    engine.StepFrames(1);
}

// The text of the label named `name` under `root`; empty when none.
inline std::string LabelText(Engine::GameObject& root, const char* name) {
    Engine::Transform* t = root.GetTransform().Find(name);
    auto* text = t ? t->GetGameObject().GetComponent<Engine::UI::Text>() : nullptr;
    return text ? text->GetText() : std::string();
}

}  // namespace StoreTests
