#pragma once
// The patient autoplay player, the same rules as the level script's walks
// (tools/levels/playtest.py): it follows the path with the joystick held forward and, when
// patient, holds still while the next stretch of path lies in a guard's view (widened by a
// margin of caution) or near a guard's close range. Caught at the edge of a watched stretch that
// ends within a few steps (or at the goal), it walks on out of it instead.
#include <vector>

#include "engine/Math/Math.h"
#include "engine/Scene/GameObject.h"
#include "game/AIHandle.h"
#include "game/FieldOfView.h"
#include "game/FirstPersonController.h"

namespace Autoplay {

class PatientPlayer {
public:
    // Metres of path ahead that must be unwatched before the patient player walks on.
    static constexpr float Lookahead = 5.0f;
    // Spacing of the points tested along that stretch.
    static constexpr float Step = 0.5f;
    // Caution added to a guard's view: degrees to the half angle, metres to the radius.
    static constexpr float AngleMargin = 8.0f;
    static constexpr float RadiusMargin = 2.5f;
    // Metres of caution added to a guard's close range.
    static constexpr float CloseMargin = 1.0f;
    // A watched stretch ending within this many metres is walked out of rather than waited in.
    static constexpr float Escape = 4.5f;

    // `player` walks the level below `level`; both must outlive this object.
    PatientPlayer(FirstPersonController& player, Engine::GameObject& level);

    // Whether the joystick should be pushed forward in the coming frame.
    bool WantsToWalk();
    // Whether any guard's vision cone reports the player right now.
    bool AnyGuardSeesThePlayer() const;

private:
    struct Point {
        float x, z;
    };
    bool Watched(Point p) const;
    // The stretch ahead; sets `reachesGoal` when it ends at the goal's trigger.
    void Stretch(std::vector<Point>& out, bool& reachesGoal) const;
    bool TouchesGoal(Point p) const;

    FirstPersonController& player;
    // The rig's capsule radius and the radius of its body trigger, with which it touches the goal,
    // as its template built them.
    float rigRadius = 0;
    float triggerRadius = 0;
    std::vector<FieldOfView*> cones;
    std::vector<AIHandle*> guards;
    Engine::GameObject* goal = nullptr;
    Engine::Vector3 goalMin, goalMax;
    std::vector<Point> stretch;
};

}  // namespace Autoplay
