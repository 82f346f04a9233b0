#pragma once
// A guard's vision cone, on a child object of the guard (the object AIHandle::FieldofView names).
//
// Sight: every 0.2 s of game time it collects the targets (colliders on targetMask) within
// viewRadius whose direction is strictly less than viewAngle / 2 from the object's forward axis
// and which no obstacle (obstacleMask) hides, and tells the guard: AIHandle::TargetAcquired every
// frame (the value of the last scan, so it lags the truth by at most one scan) and
// AIHandle::Target (the last target found).
//
// Display: every frame, after all updates, it rebuilds a flat fan of the cone in the object's
// local horizontal plane: stepCount + 1 sight rays from -viewAngle / 2 to +viewAngle / 2 of the
// object's yaw (stepCount = viewAngle x meshResolution, rounded), each ending at the first
// obstacle or at viewRadius; where neighbouring rays disagree (one hits and one does not, or
// their hit distances differ by more than edgeDstThreshold) a binary search of
// edgeResolveIterations casts adds up to two points bracketing the edge. The mesh is the
// apex plus every point, fanned into triangles (0, i + 1, i + 2); it is drawn by the
// MeshFilter viewMeshFilter. Rebuilding reuses its buffers: nothing is allocated once warm.
//
// Deactivating the object (the guard's death, the level's end) stops both. A blinded cone (a
// smoke bomb, BlindFor) sees nothing and is not drawn until its time is up. Main thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/Content/FieldList.h"
#include "engine/Graphics/MeshFilter.h"
#include "engine/Math/Math.h"
#include "engine/PhysicsScene/Collider.h"
#include "engine/Routines/Routine.h"
#include "engine/Scene/Component.h"
#include "engine/Scene/GameObject.h"

class AIHandle;

class FieldOfView : public Engine::Component {
public:
    // One sight ray's outcome.
    struct ViewCastInfo {
        // The ray met an obstacle.
        bool hit = false;
        // World point: the hit, or the ray's end at viewRadius.
        Engine::Vector3 point;
        // Hit distance, or viewRadius.
        float dst = 0;
        // World yaw of the ray, degrees.
        float angle = 0;
        // A miss at the origin, of length 0.
        ViewCastInfo() = default;
        // The four values in field order.
        ViewCastInfo(bool _hit, Engine::Vector3 _point, float _dst, float _angle)
            : hit(_hit), point(_point), dst(_dst), angle(_angle) {}
    };
    // The last points found on either side of an edge; (0, 0, 0) for a side never improved.
    struct EdgeInfo {
        Engine::Vector3 pointA;
        Engine::Vector3 pointB;
        // Both sides unimproved.
        EdgeInfo() = default;
        // The two sides in field order.
        EdgeInfo(Engine::Vector3 _pointA, Engine::Vector3 _pointB) : pointA(_pointA), pointB(_pointB) {}
    };

    // Seconds of game time between sight scans.
    static constexpr float ScanInterval = 0.2f;
    // Name of the cone mesh.
    static constexpr const char* ViewMeshName = "View Mesh";

    // Sight distance, units (authored).
    float viewRadius = 0;
    // Full opening angle of the cone, degrees (authored).
    float viewAngle = 0;
    // Layers of the things that can be seen (authored).
    std::int32_t targetMask = 0;
    // Layers that block sight and clip the cone mesh (authored).
    std::int32_t obstacleMask = 0;
    // Targets seen by the last scan; capacity kept between scans.
    std::vector<Engine::Handle<Engine::GameObject>> visibleTargets;
    // Sight rays of the mesh per degree; viewAngle x meshResolution must round to 1 or more
    // (authored).
    float meshResolution = 0;
    // Binary-search casts per detected edge (authored).
    std::int32_t edgeResolveIterations = 0;
    // Hit-distance jump between neighbouring rays that counts as an edge, units (authored).
    float edgeDstThreshold = 0;
    // Every mesh point but the apex is pushed this far along the local forward axis (authored).
    float maskCutawayDst = 0.1f;
    // The mesh holder that draws the cone (authored; its run-time mesh is the cone).
    Engine::Handle<Engine::MeshFilter> viewMeshFilter;
    // The cone mesh, named "View Mesh"; owned by viewMeshFilter, valid while it lives (null
    // before the first frame).
    Engine::Mesh* viewMesh = nullptr;
    // The guard this cone belongs to: the AIHandle on this object or its nearest ancestor.
    Engine::Handle<AIHandle> AIController;

    // Reserves room for the targets a scan can find.
    FieldOfView();
    // Authored fields.
    static void DescribeFields(Engine::FieldList<FieldOfView>& f);

    // Horizontal unit direction at `angleInDegrees` of yaw (0 = +z, 90 = +x); unless
    // `angleIsGlobal`, the object's own yaw is added first.
    Engine::Vector3 DirFromAngle(float angleInDegrees, bool angleIsGlobal) const;
    // Sight rays, after rounding: viewAngle x meshResolution, at least 1.
    int StepCount() const;

    // First frame: creates the cone mesh, finds the guard, starts the 0.2 s sight scan.
    void Start() override;
    // Shown again after its first frame (the scan stopped with the object): the scan restarts.
    void OnEnable() override;
    // Per frame: the guard's TargetAcquired = a target was seen by the last scan.
    void Update() override;
    // Per frame after all updates: rebuilds the cone mesh.
    void LateUpdate() override;

    // The scan and the mesh, public for tests and tools; the component runs them itself.
    // Scans once now: visibleTargets, then the guard's Target and TargetAcquired.
    void FindVisibleTargets();
    // Rebuilds the cone mesh now from the object's current pose.
    void DrawFieldOfView();
    // Blinds the cone for `seconds` of game time from now (longer blindness already running is
    // kept): the scans find nothing, so the guard loses the player, and the cone is not drawn.
    void BlindFor(float seconds);
    // The cone is blinded now.
    bool IsBlind() const;

    // One sight ray at world yaw `globalAngle`.
    ViewCastInfo ViewCast(float globalAngle) const;
    // Binary search between two rays for the edge between them.
    EdgeInfo FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const;

private:
    Engine::Routine FindTargetsWithDelay(float delay);
    AIHandle* Controller() const;
    void AddEdgePoints(const ViewCastInfo& oldCast, const ViewCastInfo& newCast);
    void ReserveMesh();

    std::vector<Engine::Vector3> viewPoints;
    std::array<Engine::Collider*, 32> overlaps{};
    Engine::RoutineHandle scan;
    double blindUntil = -1;
    int reservedSteps = 0;
    bool started = false;
    bool warnedSteps = false;
};
