#pragma once
// Shared pieces of the screen tests: one screen of the shipped game opened the way a player gets
// there (ScreenOpener), on any engine that steps frames, and the visible controls it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Portico/GameManager.h"
#include "autoplay/ScreenOpener.h"
#include "engine/Scene/SceneManager.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/Selectable.h"
#include "engine/UI/Text.h"
#include "plugins/AdNetwork/AdNetwork.h"

namespace ScreenTest {

// The play scene as the splash leaves it, then `screen` opened and settled; null (a test
// failure) when it did not get there within a minute of game time.
template <class AnyEngine> ScreenOpener* OpenShippedScreen(AnyEngine& engine, const std::string& screen) {
    // The screens as the game draws them, without a network ad over them.
    AdNetworkSDK::AdNetwork::Settings().FillRate = 0;
    GameManager::Instance();
    Engine::SceneManager::LoadScene("GamePlay");
    ScreenOpener* opener = ScreenOpener::Spawn(screen);
    for (int frame = 0; opener && !opener->Ready() && frame < 60 * 60; ++frame) engine.StepFrames(1);
    if (!opener || !opener->Ready() || !opener->Root()) {
        ADD_FAILURE() << "the screen " << screen << " did not open";
        return nullptr;
    }
    return opener;
}

// What a player sees and uses: the labels with text and the controls (buttons, sliders,
// toggles) drawn by every canvas, in drawing order of their canvases.
inline std::vector<Engine::UI::Graphic*> VisibleControls() {
    std::vector<Engine::UI::Graphic*> out;
    for (Engine::UI::Canvas* canvas : Engine::UI::Canvas::AllCanvases()) {
        if (!canvas->IsRootCanvas()) continue;
        std::vector<Engine::UI::Graphic*> graphics;
        canvas->GetGameObject().GetComponentsInChildren(graphics);
        for (Engine::UI::Graphic* g : graphics) {
            if (!g->IsActiveAndEnabled() || g->DrawColor().a <= 0.01f) continue;
            auto* text = dynamic_cast<Engine::UI::Text*>(g);
            const bool control = g->GetGameObject().GetComponent<Engine::UI::Selectable>() != nullptr;
            if ((text && !text->GetText().empty()) || control) out.push_back(g);
        }
    }
    return out;
}

// The object's path in the scene, for messages.
inline std::string PathOf(const Engine::GameObject& object) {
    std::string path = object.Name();
    for (const Engine::Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path = t->GetGameObject().Name() + "/" + path;
    return path;
}

}  // namespace ScreenTest
