/*
 * Turns what the level's guards know about the player into HUD feedback, rebuilt from scratch
 * every LateUpdate. The frame first matches its per-guard arrays to the current guard list, then
 * ranks the guards who see or are busting the player, and gives one authored marker to each entry
 * in rank order. The fullest placed meter drives the edge flash, and a busting guard pulls the rig
 * round. Change tracing runs last because it reads the edge flags that marker placement has just
 * written. Markers and their cached parts share one index, while states and edge flags share the
 * guard list's index.
 */
#include "game/ThreatIndicator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Portico/PTK_GamePlay.h"
#include "engine/Content/JsonCodec.h"
#include "engine/Diagnostics/Trace.h"
#include "engine/Graphics/Screen.h"
#include "engine/Math/Mathf.h"
#include "engine/Time/Time.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"
#include "game/AIHandle.h"
#include "game/FirstPersonController.h"

using Engine::Vector2;
using Engine::Vector3;
using HalvaneInteractive::Portico::GamePlay::PTK_GamePlay;

namespace {
// The meter blends from Amber when empty to Red when full; at fill 0.5 the green channel is
// halfway between 0.79 and 0.23, so 0.51.
const Engine::Color Amber{1.0f, 0.79f, 0.24f, 1.0f};
const Engine::Color Red{1.0f, 0.23f, 0.19f, 1.0f};
// Pointers towards an off-screen guard (the interface font's Latin-1 covers no arrows).
constexpr const char* PointLeft = "\u00ab";
constexpr const char* PointRight = "\u00bb";
constexpr const char* PointUp = "^";
constexpr const char* PointDown = "v";
// Gap between an edge marker and its pointer, canvas units.
constexpr float PointerGap = 14.0f;
// Nearer than this in front of the camera counts as beside or behind it.
constexpr float MinDepth = 0.2f;

// Null when either the named child or the component on it is absent, so a marker may be authored
// without a meter or a pointer.
template <class T> T* Child(Engine::GameObject& object, const char* name) {
    Engine::Transform* t = object.GetTransform().Find(name);
    return t ? t->GetGameObject().GetComponent<T>() : nullptr;
}

// Accepts null and acts only on a real change, so it can be called for every marker each frame.
void SetActive(Engine::GameObject* object, bool on) {
    if (object && object->ActiveSelf() != on) object->SetActive(on);
}
}  // namespace

void ThreatIndicator::DescribeFields(Engine::FieldList<ThreatIndicator>& f) {
    using C = ThreatIndicator;
    f.Field("Markers", &C::Markers)
        .Field("FlashImages", &C::FlashImages)
        .Field("FlashAlpha", &C::FlashAlpha)
        .Field("HeadHeight", &C::HeadHeight)
        .Field("EdgeInset", &C::EdgeInset)
        .Field("TurnSpeed", &C::TurnSpeed);
}

void ThreatIndicator::OnEnable() {
    // Rebuilds the cache in step with Markers. A missing marker still gets an empty entry,
    // otherwise later indices would shift; changing Markers afterwards needs another enable.
    parts.clear();
    for (const auto& handle : Markers) {
        MarkerParts p;
        if (Engine::GameObject* marker = handle.Get()) {
            p.root = marker->GetComponent<Engine::UI::RectTransform>();
            p.meter = Child<Engine::UI::Image>(*marker, "Meter");
            p.pointer = Child<Engine::UI::Text>(*marker, "Pointer");
            SetActive(marker, false);
        }
        parts.push_back(p);
    }
    threats.reserve(Markers.size() + 1);
    guards.Forget();
    SetFlash(0);
}

void ThreatIndicator::OnDisable() {
    for (const auto& handle : Markers) SetActive(handle.Get(), false);
}

// The only place that sizes states and offscreen, so it has to run before anything indexes them by
// guard. Both start cleared for a new list, so no guard inherits the history of another.
void ThreatIndicator::FollowLevel() {
    if (!guards.Refresh()) return;
    states.assign(guards.All().size(), Seen{});
    offscreen.assign(guards.All().size(), false);
}

// Keeps the fullest guards, one per marker. With two markers and fills 0.3, 0.8, 0.5 in guard
// order, the list goes 0.3, then 0.8 0.3, then 0.8 0.5. The comparison is strict, so of two equal
// fills the guard met first stays ahead.
void ThreatIndicator::CollectThreats() {
    threats.clear();
    const size_t room = Markers.size();
    for (const auto& handle : guards.All()) {
        AIHandle* g = handle.Get();
        if (!g || g->IsDead() || !(g->SeesPlayer() || g->IsBusting())) continue;
        const Threat t{g, g->DetectionFill()};
        // Fullest first; a short insertion into at most `room` entries.
        auto at = std::find_if(threats.begin(), threats.end(), [&](const Threat& o) { return o.fill < t.fill; });
        if (threats.size() < room) threats.insert(at, t);
        else if (at != threats.end()) {
            threats.pop_back();
            threats.insert(at, t);
        }
    }
}

// Prefers the camera the controller names and falls back to one found under the rig; null without
// a registered run or a rig, in which case no marker is shown.
Engine::Camera* ThreatIndicator::PlayerCamera() const {
    const PTK_GamePlay* run = PTK_GamePlay::Registered();
    Engine::GameObject* rig = run ? run->PlayerRef.Get() : nullptr;
    if (!rig) return nullptr;
    if (auto* player = rig->GetComponent<FirstPersonController>(); player && player->m_Camera)
        return player->m_Camera.Get();
    return rig->GetComponentInChildren<Engine::Camera>();
}

void ThreatIndicator::LateUpdate() {
    FollowLevel();
    CollectThreats();
    const Engine::Camera* camera = PlayerCamera();
    // Screen pixels per canvas unit, which the markers are placed in.
    const auto* canvas = GetComponentInParent<Engine::UI::Canvas>();
    const float scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
    // Only placed markers count towards the flash, so without a camera it fades to nothing, while
    // the turn to a busting guard still happens.
    float fullest = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        Engine::GameObject* marker = Markers[i].Get();
        if (i >= threats.size() || !camera || !parts[i].root) {
            SetActive(marker, false);
            continue;
        }
        SetActive(marker, true);
        PlaceMarker(i, threats[i], camera, scale);
        fullest = std::max(fullest, threats[i].fill);
    }
    SetFlash(fullest);
    for (const Threat& t : threats)
        if (t.guard->IsBusting()) {
            TurnToBustingGuard(*t.guard);
            break;
        }
    TraceChanges();
}

// Works in canvas units from the bottom-left corner: 1920 pixels at scale 1.5 are 1280 units. The
// marker goes over the head if it fits there whole, otherwise onto the edge along the line from
// the screen's centre.
void ThreatIndicator::PlaceMarker(size_t index, const Threat& threat, const Engine::Camera* camera, float scale) {
    MarkerParts& p = parts[index];
    const Vector2 size = Engine::Screen::Size() / scale;
    const Vector2 half = p.root->SizeDelta() * 0.5f;

    const Vector3 head = threat.guard->GetTransform().Position() + Vector3{0, HeadHeight, 0};
    const Engine::Transform& eye = camera->GetTransform();
    const Vector3 rel = head - eye.Position();
    const float depth = Vector3::Dot(rel, eye.Forward());
    const Vector3 pixel = camera->WorldToScreenPoint(head);
    Vector2 at{pixel.x / scale, pixel.y / scale};

    // Inside when the whole marker (pivot at its bottom centre) stays clear of the edge inset.
    const float minX = EdgeInset + half.x, maxX = size.x - EdgeInset - half.x;
    const float minY = EdgeInset, maxY = size.y - EdgeInset - 2 * half.y;
    const bool inside = depth > MinDepth && at.x >= minX && at.x <= maxX && at.y >= minY && at.y <= maxY;

    // Set only from the four Point constants, because the offset below tells them apart by address
    // and not by text.
    const char* pointer = nullptr;
    if (!inside) {
        // From the screen's centre towards the guard: its projection when in front, its side
        // when beside or behind the camera (a projection there would point the wrong way).
        const Vector2 centre = size * 0.5f;
        Vector2 d = depth > MinDepth ? at - centre : Vector2{Vector3::Dot(rel, eye.Right()), 0};
        // A guard exactly behind has no sideways part, which would leave the marker in mid-screen;
        // the right edge is chosen instead.
        if (std::fabs(d.x) < 1e-3f && std::fabs(d.y) < 1e-3f) d = {1, 0};
        // How far the marker's centre may travel each way; the floor of 1 keeps both positive on a
        // tiny screen. With a 1920 by 1080 canvas, inset 70 and an 80 by 80 marker they are 850
        // and 430. A direction of (1700, 430) is then scaled by min(0.5, 1) = 0.5, which puts the
        // marker at x 1810 and y 715, its bottom being 40 below its centre.
        const float reachX = std::max(centre.x - EdgeInset - half.x, 1.0f);
        const float reachY = std::max(centre.y - EdgeInset - half.y, 1.0f);
        const float t = std::min(std::fabs(d.x) > 1e-6f ? reachX / std::fabs(d.x) : 1e9f,
                                 std::fabs(d.y) > 1e-6f ? reachY / std::fabs(d.y) : 1e9f);
        at = {centre.x + d.x * t, centre.y + d.y * t - half.y};
        // Compares |d.x| / reachX with |d.y| / reachY without dividing: whichever edge is met
        // first decides the pointer, and an exact corner counts as a side.
        const bool side = std::fabs(d.x) * reachY >= std::fabs(d.y) * reachX;
        pointer = side ? (d.x < 0 ? PointLeft : PointRight) : (d.y > 0 ? PointUp : PointDown);
        // The upper bound is raised to at least the lower one, since std::clamp is undefined when
        // they cross, as they would on a canvas narrower than the marker and its insets.
        at.x = std::clamp(at.x, minX, std::max(minX, maxX));
        at.y = std::clamp(at.y, minY, std::max(minY, maxY));
    }
    p.root->SetAnchoredPosition(at);

    if (p.meter) {
        p.meter->SetFillAmount(threat.fill);
        p.meter->SetColor(Engine::Color::Lerp(Amber, Red, threat.fill));
    }
    if (p.pointer) {
        // An empty pointer is not drawn; switching its object off and on as the guard crosses the
        // screen edge would re-register it with the interface every time.
        const char* shown = pointer ? pointer : "";
        if (p.pointer->GetText() != shown) p.pointer->SetText(shown);
        if (pointer) {
            auto* rt = p.pointer->GetGameObject().GetComponent<Engine::UI::RectTransform>();
            const Vector2 own = rt ? rt->SizeDelta() * 0.5f : Vector2{};
            // Starts halfway up the marker, which suits the side pointers. With a marker
            // half-width of 40 and a pointer half-width of 10, the right one sits at x = 40 + 10 +
            // 14 = 64.
            Vector2 offset{0, half.y};
            if (pointer == PointLeft) offset.x = -(half.x + own.x + PointerGap);
            else if (pointer == PointRight) offset.x = half.x + own.x + PointerGap;
            else if (pointer == PointUp) offset.y = 2 * half.y + own.y + PointerGap;
            else offset.y = -(own.y + PointerGap);
            // The pointer is anchored at the marker's bottom centre.
            if (rt) rt->SetAnchoredPosition(offset);
        }
    }
    // Ranks change from frame to frame, so the edge flag is stored under the guard's own index,
    // where TraceChanges looks for it.
    const auto& all = guards.All();
    for (size_t g = 0; g < all.size(); ++g)
        if (all[g].Get() == threat.guard) offscreen[g] = !inside;
}

// Eases the rig by a share of the remaining angle each frame: at speed 6 and 1/60 s that is a
// tenth. The clamp stops a long frame from overshooting.
void ThreatIndicator::TurnToBustingGuard(const AIHandle& guard) {
    // The rig is frozen by the loss, so nothing steers against the turn.
    const PTK_GamePlay* run = PTK_GamePlay::Registered();
    Engine::GameObject* rig = run ? run->PlayerRef.Get() : nullptr;
    if (!rig) return;
    Engine::Transform& t = rig->GetTransform();
    Vector3 d = guard.GetTransform().Position() - t.Position();
    // Dropping the height keeps the rig upright; a guard at the same spot then gives no direction
    // to look in, hence the early return.
    d.y = 0;
    if (d.SqrMagnitude() < 1e-6f) return;
    const float k = Engine::Mathf::Clamp01(TurnSpeed * Engine::Time::DeltaTime());
    t.SetRotation(Engine::Quaternion::Lerp(t.Rotation(), Engine::Quaternion::LookRotation(d), k));
}

// Writes an event only where a guard's state differs from the last frame. A guard that has gone
// counts as not seeing, so it yields one last "lost" with an empty name. A bust replaces the seen
// or lost event of that frame.
void ThreatIndicator::TraceChanges() {
    const auto& all = guards.All();
    for (size_t i = 0; i < all.size(); ++i) {
        const AIHandle* g = all[i].Get();
        const bool seen = g && g->SeesPlayer();
        const bool busted = g && g->IsBusting();
        Seen& was = states[i];
        // The event's fields are built only for a trace: play frames allocate nothing otherwise.
        if (seen != was.seen && !busted && Engine::Trace::Wanted()) {
            Engine::Trace::Write("detection", {{"guard", g ? g->GetGameObject().Name() : std::string()},
                                               {"state", seen ? "seen" : "lost"},
                                               {"offscreen", static_cast<bool>(offscreen[i])},
                                               {"fill", g ? g->DetectionFill() : 0.0f}});
        }
        if (busted && !was.busted && Engine::Trace::Wanted())
            Engine::Trace::Write("detection", {{"guard", g->GetGameObject().Name()},
                                               {"state", "busted"},
                                               {"offscreen", static_cast<bool>(offscreen[i])},
                                               {"fill", 1.0f}});
        // Stored even when no trace is wanted, so switching tracing on later does not report old
        // changes as new.
        was = {seen, busted};
    }
}

// Squaring keeps the flash faint until the meter is well up: with FlashAlpha 0.55, half a meter
// gives 0.1375 and a full one 0.55.
void ThreatIndicator::SetFlash(float fill) {
    const float alpha = FlashAlpha * fill * fill;
    for (const auto& handle : FlashImages) {
        Engine::UI::Image* image = handle.Get();
        if (!image) continue;
        Engine::Color c = image->GetColor();
        if (std::fabs(c.a - alpha) >= 1e-3f) {
            c.a = alpha;
            image->SetColor(c);
        }
        // Fully clear images are switched off, so they are neither drawn nor hit-tested.
        SetActive(&image->GetGameObject(), alpha > 1e-3f);
    }
}
