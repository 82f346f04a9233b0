#pragma once
// What a player needs to see of the guards who see them, drawn on the gameplay HUD:
//
//   - over the head of every guard whose cone has the player, a marker: the alert badge ("!")
//     and the guard's detection meter (AIHandle::DetectionFill), which fills over the bust delay
//     and empties when sight is broken;
//   - a guard who sees the player from off screen (behind, beside, too close) gets the same
//     marker pinned to the screen edge on the guard's side, with a pointer towards it;
//   - the screen's edges flush red with the fullest meter;
//   - at a bust, the player's view turns to the guard who busted them before the loss dialog.
//
// The markers are authored on the HUD (Markers; each with the children named below), so nothing
// is created in a run; with more guards seeing the player than markers, the fullest meters get
// them. The guards are those under the run's level spawner, found again when the level changes.
// LateUpdate, after the cones have scanned and the guards have turned; allocation-free once warm.
//
//   Marker (RectTransform anchored at the bottom-left, pivot at its bottom centre)
//     Badge (Image) / Meter (Image, filled) / Pointer (Text: "«", "»", "^" or "v" off screen, else "")
//
// Trace: "detection" with `guard`, `state` ("seen" when a guard's cone takes the player, "lost"
// when it lets them go, "busted"), `offscreen` (the marker sits on the screen edge) and `fill`.
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/Content/FieldList.h"
#include "engine/Graphics/Camera.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "game/LevelGuards.h"

class AIHandle;

class ThreatIndicator : public Engine::Component {
public:
    // Marker objects (authored; hidden while unused).
    std::vector<Engine::Handle<Engine::GameObject>> Markers;
    // Images along the screen's edges whose opacity follows the fullest meter (authored).
    std::vector<Engine::Handle<Engine::UI::Image>> FlashImages;
    // Opacity of the flash images at a full meter.
    float FlashAlpha = 0.55f;
    // Height above a guard's feet where its marker points, units.
    float HeadHeight = 2.45f;
    // Distance of an edge marker from the screen edges, canvas units.
    float EdgeInset = 70.0f;
    // Rate at which the view turns to a guard who busted the player, per second.
    float TurnSpeed = 6.0f;

    // Authored fields: Markers, FlashImages, FlashAlpha, HeadHeight, EdgeInset, TurnSpeed.
    static void DescribeFields(Engine::FieldList<ThreatIndicator>& f);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Threat {
        AIHandle* guard = nullptr;
        float fill = 0;
    };
    struct MarkerParts {
        Engine::UI::RectTransform* root = nullptr;
        Engine::UI::Image* meter = nullptr;
        Engine::UI::Text* pointer = nullptr;
    };
    struct Seen {
        bool seen = false;
        bool busted = false;
    };

    void FollowLevel();
    void CollectThreats();
    void PlaceMarker(size_t index, const Threat& threat, const Engine::Camera* camera, float scale);
    void TurnToBustingGuard(const AIHandle& guard);
    void TraceChanges();
    void SetFlash(float fill);
    Engine::Camera* PlayerCamera() const;

    LevelGuards guards;
    std::vector<Seen> states;        // parallel to guards.All()
    std::vector<bool> offscreen;     // parallel to guards.All(): its marker was last on the edge
    std::vector<Threat> threats;     // this frame's, fullest first, at most Markers.size()
    std::vector<MarkerParts> parts;  // parallel to Markers
};
