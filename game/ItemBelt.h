#pragma once
// The store's items in a run: a button on the gameplay HUD for each item the player holds
// (shown with the count left, hidden when none is held), and what using one does.
//
//   "smoke_bomb"    every guard within SmokeRadius of the player is blinded for SmokeSeconds:
//                   their cones vanish and they lose the player (FieldOfView::BlindFor)
//   "shadow_cloak"  for CloakSeconds every guard of the level sees only CloakSightScale as far:
//                   their cones shrink, and come back when it wears off
//
// Using an item takes one from the inventory (PTK_Inventory); nothing is used once the run has
// been won or lost. Trace: "item" with `item`, `action` ("used", "worn_off"), `left` (held after
// use), `guards` (how many it reached). Main thread only.
#include <cstdint>
#include <vector>

#include "engine/Content/FieldList.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"
#include "engine/UI/Text.h"
#include "game/LevelGuards.h"

class FieldOfView;

class ItemBelt : public Engine::Component {
public:
    static constexpr const char* SmokeBomb = "smoke_bomb";
    static constexpr const char* ShadowCloak = "shadow_cloak";

    // The HUD buttons and their count labels (authored).
    Engine::Handle<Engine::GameObject> SmokeButton;
    Engine::Handle<Engine::UI::Text> SmokeCount;
    Engine::Handle<Engine::GameObject> CloakButton;
    Engine::Handle<Engine::UI::Text> CloakCount;
    // Reach of a smoke bomb around the player, units, and how long it blinds, seconds.
    float SmokeRadius = 9.0f;
    float SmokeSeconds = 5.0f;
    // How long the cloak lasts, seconds, and the share of their sight the guards keep.
    float CloakSeconds = 12.0f;
    float CloakSightScale = 0.5f;

    // The buttons' entry points: use one of the item now.
    void UseSmokeBomb();
    void UseShadowCloak();
    // True while the cloak is worn.
    bool CloakWorn() const { return cloakUntil >= 0; }

    // A run starts: the buttons show what is held.
    void OnEnable() override;
    // The run ends: a worn cloak comes off the guards still there.
    void OnDisable() override;
    // Takes the cloak off when its time is up.
    void Update() override;

    // Authored fields: the four above, SmokeRadius, SmokeSeconds, CloakSeconds, CloakSightScale;
    // methods buttons may call: UseSmokeBomb, UseShadowCloak.
    static void DescribeFields(Engine::FieldList<ItemBelt>& f);

private:
    struct Shrunk {
        Engine::Handle<FieldOfView> cone;
        float radius = 0;
    };
    bool RunLive() const;
    Engine::GameObject* Player() const;
    void ShowCounts();
    void TakeOffCloak();
    void TraceUse(const char* item, int reached) const;

    LevelGuards guards;
    std::vector<Shrunk> shrunk;
    double cloakUntil = -1;
};
