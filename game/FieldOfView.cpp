/*
 * Runs a guard's sight and draws its cone, two jobs that share the pose, the view settings and
 * blindUntil but use separate physics queries. Start resolves the mesh and the guard, then
 * launches a timed routine that refills visibleTargets. Update repeats that result to the guard
 * each frame, while LateUpdate casts its own rays and rebuilds the mesh, or empties it while
 * blinded. What is drawn therefore never decides what is seen.
 */
#include "game/FieldOfView.h"

#include <algorithm>
#include <cmath>

#include "engine/Content/JsonCodec.h"
#include "engine/Core/Log.h"
#include "engine/PhysicsScene/Physics.h"
#include "engine/Time/Time.h"
#include "game/AIHandle.h"

using Engine::Vector3;

namespace {
// pi / 180 as a float, the factor every sight direction is computed with.
constexpr float DegToRad = 0.01745329238474369f;
// Room for every point of a cone: the rays, and two edge points between each neighbouring pair.
size_t PointCapacity(int stepCount) { return static_cast<size_t>(stepCount) * 3 + 1; }
}  // namespace

// A scan adds at most one entry per slot of the overlap buffer, so reserving its size keeps
// emplace_back from reallocating.
FieldOfView::FieldOfView() { visibleTargets.reserve(overlaps.size()); }

void FieldOfView::DescribeFields(Engine::FieldList<FieldOfView>& f) {
    using C = FieldOfView;
    f.Field("viewRadius", &C::viewRadius)
        .Field("viewAngle", &C::viewAngle)
        .Field("targetMask", &C::targetMask)
        .Field("obstacleMask", &C::obstacleMask)
        .Field("meshResolution", &C::meshResolution)
        .Field("edgeResolveIterations", &C::edgeResolveIterations)
        .Field("edgeDstThreshold", &C::edgeDstThreshold)
        .Field("maskCutawayDst", &C::maskCutawayDst)
        .Field("viewMeshFilter", &C::viewMeshFilter);
}

Vector3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
    if (!angleIsGlobal) angleInDegrees += GetTransform().EulerAngles().y;
    const float a = angleInDegrees * DegToRad;
    return {std::sin(a), 0, std::cos(a)};
}

int FieldOfView::StepCount() const {
    // lround takes halves away from zero: 90 degrees at 0.5 rays per degree gives 45 steps, while
    // 0.4 in total gives 0 and is raised to 1 below.
    const long steps = std::lround(viewAngle * meshResolution);
    // No steps would divide the cone by zero; one step still draws its outline.
    return steps < 1 ? 1 : static_cast<int>(steps);
}

AIHandle* FieldOfView::Controller() const { return AIController.Get(); }

void FieldOfView::Start() {
    if (!viewMeshFilter) viewMeshFilter = GetComponent<Engine::MeshFilter>();
    if (Engine::MeshFilter* filter = viewMeshFilter.Get()) {
        viewMesh = &filter->RuntimeMesh();
        viewMesh->name = ViewMeshName;
        // Has to follow the viewMesh assignment, since the mesh buffers are reserved only when the
        // pointer is set.
        ReserveMesh();
    } else {
        Engine::Log::Warning("FieldOfView on '", GetGameObject().Name(), "': no viewMeshFilter; the cone is not drawn");
    }
    AIController = GetComponentInParent<AIHandle>();
    if (!AIController)
        Engine::Log::Warning("FieldOfView on '", GetGameObject().Name(), "': no AIHandle on it or above it");
    // Without a mesh the point list still needs its room, because DrawFieldOfView fills it before
    // it checks for a mesh.
    if (!viewMesh) ReserveMesh();
    scan = StartRoutine(FindTargetsWithDelay(ScanInterval));
    started = true;
}

void FieldOfView::ReserveMesh() {
    // Room for the largest cone the tuning can give (every pair of rays split by an edge), so a
    // cone sweeping into new corners never grows its buffers mid-game.
    reservedSteps = StepCount();
    // For 90 steps this is 271 points: 91 rays plus two edge points in each of 90 gaps. The apex
    // makes 272 vertices, and the resulting 270 triangles need 810 indices, within the 813
    // reserved.
    const size_t points = PointCapacity(reservedSteps);
    viewPoints.reserve(points);
    if (!viewMesh) return;
    viewMesh->EditVertices().reserve(points + 1);
    viewMesh->EditNormals().reserve(points + 1);
    viewMesh->EditTriangles().reserve(points * 3);
}

void FieldOfView::OnEnable() {
    // Before Start has run, started is false and Start launches the scan itself. The IsRunning
    // test prevents a second loop when the routine survived the disabling.
    if (started && !scan.IsRunning()) scan = StartRoutine(FindTargetsWithDelay(ScanInterval));
}

void FieldOfView::Update() {
    if (AIHandle* guard = Controller()) guard->TargetAcquired = !visibleTargets.empty();
}

void FieldOfView::LateUpdate() {
    if (!IsBlind()) {
        DrawFieldOfView();
    } else if (viewMesh && viewMeshFilter) {
        // Emptied so the last cone does not stay on screen; the filter is tested first because it
        // owns the mesh.
        viewMesh->Clear();
    }
}

void FieldOfView::BlindFor(float seconds) {
    // Taking the later end means a short blinding cannot cut a long one: blind until 10, a call at
    // 5 for 2 seconds leaves 10. It is set before the scan below so that scan already takes the
    // blind branch.
    blindUntil = std::max(blindUntil, Engine::Time::TimeSinceStart() + seconds);
    // The sight is gone at once, not at the next scan.
    FindVisibleTargets();
}

bool FieldOfView::IsBlind() const { return Engine::Time::TimeSinceStart() < blindUntil; }

Engine::Routine FieldOfView::FindTargetsWithDelay(float delay) {
    // Ends when the object is deactivated: routines stop with their object.
    while (true) {
        // The wait comes first, so the first scan happens one delay after the routine starts.
        co_await Engine::WaitForSeconds(delay);
        FindVisibleTargets();
    }
}

void FieldOfView::FindVisibleTargets() {
    // Cleared before the blind check, otherwise Update would go on reporting the old targets while
    // blinded.
    visibleTargets.clear();
    AIHandle* guard = Controller();
    if (IsBlind()) {
        if (guard) guard->TargetAcquired = false;
        return;
    }
    const Engine::Transform& self = GetTransform();
    const Vector3 position = self.Position();
    const Vector3 forward = self.Forward();
    const int found = Engine::Physics::OverlapSphere(position, viewRadius, overlaps, targetMask,
                                                     Engine::QueryTriggers::Ignore);
    for (int i = 0; i < found; ++i) {
        Engine::GameObject& target = overlaps[static_cast<size_t>(i)]->GetGameObject();
        const Vector3 targetPosition = target.GetTransform().Position();
        const Vector3 dir = (targetPosition - position).Normalized();
        // This angle is measured in three dimensions, so a height difference counts too, unlike in
        // the flat mesh. With viewAngle 90, a target at exactly 45 degrees is not seen.
        if (Vector3::Angle(forward, dir) >= viewAngle / 2) continue;
        if (Engine::Physics::Linecast(position, targetPosition, obstacleMask, Engine::QueryTriggers::Ignore)) continue;
        visibleTargets.emplace_back(&target);
        // Overwritten by each visible target in turn, so the last one stays. A scan that finds
        // nothing leaves Target as it was and only turns TargetAcquired off.
        if (guard) guard->Target = &target;
    }
    // The guard may already have run its Update this frame; telling it now keeps the lag at one
    // scan whatever the update order.
    if (guard) guard->TargetAcquired = !visibleTargets.empty();
}

FieldOfView::ViewCastInfo FieldOfView::ViewCast(float globalAngle) const {
    // Passed as global because DrawFieldOfView has already added the object's yaw; adding it again
    // would turn the cone twice.
    const Vector3 dir = DirFromAngle(globalAngle, true);
    const Vector3 origin = GetTransform().Position();
    Engine::PhysicsHit hit;
    if (Engine::Physics::Raycast(origin, dir, hit, viewRadius, obstacleMask, Engine::QueryTriggers::Ignore))
        return ViewCastInfo(true, hit.point, hit.distance, globalAngle);
    return ViewCastInfo(false, origin + dir * viewRadius, viewRadius, globalAngle);
}

FieldOfView::EdgeInfo FieldOfView::FindEdge(ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const {
    float minAngle = minViewCast.angle;
    float maxAngle = maxViewCast.angle;
    Vector3 minPoint{};
    Vector3 maxPoint{};
    for (int i = 0; i < edgeResolveIterations; ++i) {
        // Each pass halves the bracket: rays at 10 and 12 degrees are tested at 11, and four
        // passes narrow the 2 degrees to 0.125. A cast that resembles the original min ray moves
        // the min side, any other moves the max side.
        const float angle = (minAngle + maxAngle) / 2;
        const ViewCastInfo cast = ViewCast(angle);
        // Compared with the original min ray, not the last accepted cast, so small steps along a
        // slanted wall add up towards the threshold.
        const bool exceeded = std::fabs(minViewCast.dst - cast.dst) > edgeDstThreshold;
        if (cast.hit == minViewCast.hit && !exceeded) {
            minAngle = angle;
            minPoint = cast.point;
        } else {
            maxAngle = angle;
            maxPoint = cast.point;
        }
    }
    return EdgeInfo(minPoint, maxPoint);
}

void FieldOfView::AddEdgePoints(const ViewCastInfo& oldCast, const ViewCastInfo& newCast) {
    const bool exceeded = std::fabs(oldCast.dst - newCast.dst) > edgeDstThreshold;
    // With equal outcomes only two hits can form an edge, as two misses both have length
    // viewRadius. At a threshold of 0.5, hits at 4.0 and 4.3 are one surface, while 4.0 and 6.0
    // are searched.
    if (oldCast.hit == newCast.hit && !(oldCast.hit && exceeded)) return;
    const EdgeInfo edge = FindEdge(oldCast, newCast);
    // A zero point marks a side the search never moved; adding it would pull the outline to the
    // world origin.
    if (edge.pointA != Vector3::Zero()) viewPoints.push_back(edge.pointA);
    if (edge.pointB != Vector3::Zero()) viewPoints.push_back(edge.pointB);
}

void FieldOfView::DrawFieldOfView() {
    const int stepCount = StepCount();
    if (stepCount > reservedSteps) ReserveMesh();  // the tuning was changed at run time
    // Rounds the product again because StepCount has already raised a result below 1 and would
    // hide it.
    if (std::lround(viewAngle * meshResolution) < 1 && !warnedSteps) {
        Engine::Log::Warning("FieldOfView on '", GetGameObject().Name(), "': viewAngle x meshResolution rounds to ",
                             std::lround(viewAngle * meshResolution), "; drawing one step");
        warnedSteps = true;
    }
    const float stepAngleSize = viewAngle / static_cast<float>(stepCount);
    const Engine::Transform& self = GetTransform();
    const float yaw = self.EulerAngles().y;

    viewPoints.clear();
    ViewCastInfo oldCast(false, Vector3::Zero(), 0, 0);
    // The inclusive bound casts both borders: at yaw 30 with viewAngle 90 and 45 steps of 2
    // degrees, the rays run from -15 to 75.
    for (int i = 0; i <= stepCount; ++i) {
        const float angle = yaw - viewAngle / 2 + stepAngleSize * static_cast<float>(i);
        const ViewCastInfo newCast = ViewCast(angle);
        // Edge points go in before the new ray's own point, which keeps the list in angle order
        // for the fan. The first ray is skipped because oldCast is still a placeholder.
        if (i > 0) AddEdgePoints(oldCast, newCast);
        viewPoints.push_back(newCast.point);
        oldCast = newCast;
    }

    // The mesh belongs to the filter; once the filter is gone the pointer would dangle.
    if (viewMesh && !viewMeshFilter) viewMesh = nullptr;
    if (!viewMesh) return;

    // World to local once per frame, the same un-translate, un-rotate, un-scale as
    // Transform::InverseTransformPoint, which would walk the hierarchy for every point.
    const Vector3 origin = self.Position();
    const Engine::Quaternion toLocal = self.Rotation().Inverse();
    const Vector3 scale = self.LossyScale();
    // A zero scale axis maps to 0 instead of dividing by zero, which flattens the cone on that
    // axis.
    const Vector3 inverseScale{scale.x != 0 ? 1 / scale.x : 0, scale.y != 0 ? 1 / scale.y : 0,
                               scale.z != 0 ? 1 / scale.z : 0};
    const Vector3 cutaway{0, 0, maskCutawayDst};

    Engine::Mesh& mesh = *viewMesh;
    mesh.Clear();
    std::vector<Vector3>& vertices = mesh.EditVertices();
    vertices.push_back(Vector3::Zero());
    // With origin (10, 0, 5), no rotation, scale 2 and a cutaway of 0.1, the point (10, 0, 9)
    // becomes (0, 0, 2.1). The cutaway is added after scaling, so it is in local units.
    for (const Vector3& p : viewPoints) vertices.push_back(Vector3::Scale(toLocal * (p - origin), inverseScale) + cutaway);
    const auto vertexCount = static_cast<uint32_t>(vertices.size());
    std::vector<uint32_t>& triangles = mesh.EditTriangles();
    // Written as i + 2 < vertexCount because subtracting from an unsigned count could wrap. Four
    // vertices give (0, 1, 2) and (0, 2, 3), sharing the apex pushed first.
    for (uint32_t i = 0; i + 2 < vertexCount; ++i) {
        triangles.push_back(0);
        triangles.push_back(i + 1);
        triangles.push_back(i + 2);
    }
    // Normals and bounds are derived from the finished geometry, so both calls come after the
    // vertices and triangles are filled.
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
}
