/*
 * Spends held items on a button press and applies their effect to the guards of the current level.
 * Both use methods check the run before taking the item, then act on the guards' cones, redraw the
 * counts and write a trace line. Smoke is left to each cone, which is given the duration. The
 * cloak stays this component's job: it keeps the old radii and an end time, and Update or
 * OnDisable puts the radii back.
 */
#include "game/ItemBelt.h"

#include <string>

#include "Portico/PTK_GamePlay.h"
#include "Portico/PTK_Inventory.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Time/Time.h"
#include "game/AIHandle.h"
#include "game/FieldOfView.h"

using HalvaneInteractive::Portico::PTK_Inventory;
using HalvaneInteractive::Portico::GamePlay::PTK_GamePlay;

namespace {

// The active state is written only when it has to change. The label is set even for a hidden
// button, so it reads x0 at a count of 0.
void ShowCount(const Engine::Handle<Engine::GameObject>& button, const Engine::Handle<Engine::UI::Text>& label,
               std::int32_t count) {
    if (Engine::GameObject* b = button.Get(); b && b->ActiveSelf() != (count > 0)) b->SetActive(count > 0);
    if (Engine::UI::Text* l = label.Get()) {
        std::string text = "x";
        text += std::to_string(count);
        l->SetText(std::move(text));
    }
}

// The cone component sits on the object the guard refers to. The result is null when that object
// or its FieldOfView is absent, and callers skip such a guard.
FieldOfView* ConeOf(const AIHandle& guard) {
    Engine::GameObject* view = guard.FieldofView.Get();
    return view ? view->GetComponent<FieldOfView>() : nullptr;
}

}  // namespace

void ItemBelt::DescribeFields(Engine::FieldList<ItemBelt>& f) {
    using C = ItemBelt;
    f.Field("SmokeButton", &C::SmokeButton)
        .Field("SmokeCount", &C::SmokeCount)
        .Field("CloakButton", &C::CloakButton)
        .Field("CloakCount", &C::CloakCount)
        .Field("SmokeRadius", &C::SmokeRadius)
        .Field("SmokeSeconds", &C::SmokeSeconds)
        .Field("CloakSeconds", &C::CloakSeconds)
        .Field("CloakSightScale", &C::CloakSightScale)
        .Method("UseSmokeBomb", &C::UseSmokeBomb)
        .Method("UseShadowCloak", &C::UseShadowCloak);
}

void ItemBelt::OnEnable() {
    guards.Forget();
    shrunk.clear();
    cloakUntil = -1;
    ShowCounts();
}

void ItemBelt::OnDisable() { TakeOffCloak(); }

void ItemBelt::Update() {
    if (CloakWorn() && Engine::Time::TimeSinceStart() >= cloakUntil) {
        TakeOffCloak();
        Engine::Trace::Write("item", {{"item", ShadowCloak}, {"action", "worn_off"}});
    }
}

void ItemBelt::ShowCounts() {
    ShowCount(SmokeButton, SmokeCount, PTK_Inventory::Count(SmokeBomb));
    ShowCount(CloakButton, CloakCount, PTK_Inventory::Count(ShadowCloak));
}

bool ItemBelt::RunLive() const {
    const PTK_GamePlay* run = PTK_GamePlay::Registered();
    return run && run->IsActiveAndEnabled() && !run->GameEnded;
}

Engine::GameObject* ItemBelt::Player() const {
    const PTK_GamePlay* run = PTK_GamePlay::Registered();
    return run ? run->PlayerRef.Get() : nullptr;
}

void ItemBelt::UseSmokeBomb() {
    Engine::GameObject* player = Player();
    // Use comes last in the condition, so an item is spent only when the run is live and there is
    // a player. It is spent even if no guard turns out to be in reach.
    if (!RunLive() || !player || !PTK_Inventory::Use(SmokeBomb)) return;
    guards.Refresh();
    const Engine::Vector3 at = player->GetTransform().Position();
    int reached = 0;
    for (const auto& handle : guards.All()) {
        AIHandle* guard = handle.Get();
        if (!guard || guard->IsDead()) continue;
        if ((guard->GetTransform().Position() - at).Magnitude() > SmokeRadius) continue;
        if (FieldOfView* cone = ConeOf(*guard)) {
            cone->BlindFor(SmokeSeconds);
            ++reached;
        }
    }
    ShowCounts();
    TraceUse(SmokeBomb, reached);
}

void ItemBelt::UseShadowCloak() {
    if (!RunLive() || !PTK_Inventory::Use(ShadowCloak)) return;
    // A second cloak over a worn one makes it last longer, not the guards see less.
    if (!CloakWorn()) {
        guards.Refresh();
        for (const auto& handle : guards.All()) {
            AIHandle* guard = handle.Get();
            FieldOfView* cone = guard && !guard->IsDead() ? ConeOf(*guard) : nullptr;
            if (!cone) continue;
            // The old radius is saved before it is scaled: 10 becomes 5 at the default scale, and
            // the stored 10 is what TakeOffCloak writes back.
            shrunk.push_back({cone, cone->viewRadius});
            cone->viewRadius *= CloakSightScale;
        }
    }
    // Counted from now, not added to what is left: with 12 seconds, a cloak used at 100 and again
    // at 105 ends at 117, not 124.
    cloakUntil = Engine::Time::TimeSinceStart() + CloakSeconds;
    ShowCounts();
    TraceUse(ShadowCloak, static_cast<int>(shrunk.size()));
}

// With no cloak worn the list is empty and no radius changes, so OnDisable can call this without a
// check. Cones destroyed in the meantime give an empty handle and are skipped.
void ItemBelt::TakeOffCloak() {
    for (const Shrunk& s : shrunk)
        if (FieldOfView* cone = s.cone.Get()) cone->viewRadius = s.radius;
    shrunk.clear();
    cloakUntil = -1;
}

void ItemBelt::TraceUse(const char* item, int reached) const {
    Engine::Trace::Write("item",
                         {{"item", item}, {"action", "used"}, {"left", PTK_Inventory::Count(item)}, {"guards", reached}});
}
