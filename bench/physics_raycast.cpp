// The physics layer's hot queries against bare Bullet: RayCast versus btCollisionWorld::rayTest on
// the same rays in a world of 200 rotated boxes, 30 spheres and 30 capsules; OverlapSphere; the
// character capsule's Move; a Step with bodies and triggers. Counts the benchmark thread's heap
// allocations per call (global operator new and Bullet's allocator).
//
//   bench_physics_raycast                     # prints agreement, ratio, then the benchmarks
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/BenchAllocations.h"
#include "engine/Physics/PhysicsWorld.h"

namespace {
// Builds the same random colliders twice, in the engine's PhysicsWorld and in a bare Bullet world,
// and sends identical rays through both to compare answers, time and heap use. Collider identity
// is the index into one shared list of definitions, so an engine hit, a Bullet hit and the result
// of a slow double-precision reference can be compared as plain integers. The run installs the
// allocation counter, prints the comparison for a sparse and a dense scene, and then hands over to
// the registered benchmarks. The sparse scene is built once and reused by the ray and overlap
// benchmarks, while the character and step benchmarks each build their own world.
uint64_t Allocations() { return BenchAllocations::Count(); }
}  // namespace

namespace {

using namespace Engine;

struct Ray {
    // direction has unit length, so a ray parameter is also a distance.
    Vector3 origin, direction;
};

constexpr float kRayLength = 100.0f;
// Must stay a power of two: the benchmarks wrap their ray index with & (kRayCount - 1), so 4096
// becomes 0 again.
constexpr int kRayCount = 4096;

// One scene, built twice: in the engine's world and in a bare Bullet collision world.
struct Scene {
    PhysicsWorld world;
    // A collider's position in this list is its identity everywhere: userData in the engine, the
    // user index in Bullet and the loop index in RefRay.
    std::vector<ColliderDef> defs;
    std::vector<ColliderId> ids;

    // Declaration order matters: the collision world is built from pointers to the three members
    // above it, and reverse destruction takes it down before them.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld bullet{&dispatcher, &broadphase, &configuration};
    // Owned here through raw pointers, one shape per object; the collision world does not delete
    // them, ~Scene does.
    std::vector<btCollisionObject*> objects;
    std::vector<btCollisionShape*> shapes;

    std::vector<Ray> rays;

    // extent: colliders and ray origins lie in a cube of twice this side.
    explicit Scene(float extent) {
        // The fixed seed gives repeated runs of one build the same scene. All the distributions
        // draw from this one generator, so an added or removed draw changes everything generated
        // after it.
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> pos(-extent, extent), size(0.5f, 4), angle(0, 360), unit(-1, 1);
        auto add = [&](ColliderDef d) {
            // The index is stored in the pointer itself and nothing is pointed at. It is taken
            // before push_back, so the first collider gets 0, a null userData; a miss therefore
            // has to be told by RayCast's return value, not by a null here.
            d.userData = reinterpret_cast<void*>(uintptr_t(defs.size()));
            defs.push_back(d);
        };
        for (int i = 0; i < 200; ++i) {
            ColliderDef d;
            d.shape.kind = ShapeKind::Box;
            d.shape.boxSize = {size(rng), size(rng), size(rng)};
            d.position = {pos(rng), pos(rng), pos(rng)};
            d.rotation = Quaternion::Euler(angle(rng), angle(rng), angle(rng));
            add(d);
        }
        for (int i = 0; i < 30; ++i) {
            ColliderDef d;
            d.shape.kind = ShapeKind::Sphere;
            d.shape.radius = size(rng) * 0.5f;
            d.position = {pos(rng), pos(rng), pos(rng)};
            add(d);
        }
        for (int i = 0; i < 30; ++i) {
            ColliderDef d;
            d.shape.kind = ShapeKind::Capsule;
            d.shape.radius = size(rng) * 0.3f;
            // height is the full length with both caps. Adding at least 0.5 to the two radii keeps
            // the straight part positive: a radius of 0.6 and a draw of 3 give 4.2.
            d.shape.height = d.shape.radius * 2 + size(rng);
            d.shape.direction = i % 3;
            d.position = {pos(rng), pos(rng), pos(rng)};
            d.rotation = Quaternion::Euler(angle(rng), angle(rng), angle(rng));
            add(d);
        }
        for (const ColliderDef& d : defs) ids.push_back(world.CreateCollider(d));
        for (size_t i = 0; i < defs.size(); ++i) AddBullet(defs[i], int(i));

        std::array<ColliderId, 4> inside;
        while (rays.size() < kRayCount) {
            Vector3 o{pos(rng), pos(rng), pos(rng)};
            Vector3 d{unit(rng), unit(rng), unit(rng)};
            // Keeps only points within the unit ball, since normalising points from the whole cube
            // would favour its corners. Vectors shorter than 0.1 are dropped too, as normalising
            // them magnifies rounding.
            if (d.SqrMagnitude() < 0.01f || d.SqrMagnitude() > 1) continue;
            // From inside, the reference has no single meaning to compare with: its sphere test
            // returns -1 and its box test returns 0.
            if (world.OverlapSphere(o, 0, inside) > 0) continue;  // rays start outside every collider
            rays.push_back({o, d.Normalized()});
        }
    }

    ~Scene() {
        // Objects leave the world before being deleted, because it holds plain pointers to them;
        // the shapes go last, because the objects refer to them.
        for (btCollisionObject* o : objects) {
            bullet.removeCollisionObject(o);
            delete o;
        }
        for (btCollisionShape* s : shapes) delete s;
    }

    void AddBullet(const ColliderDef& d, int index) {
        btCollisionShape* shape = nullptr;
        const ColliderShape& s = d.shape;
        if (s.kind == ShapeKind::Box) {
            // Bullet takes half extents, the definition holds full edges: an edge of 4 becomes 2.
            auto* box = new btBoxShape(btVector3(s.boxSize.x, s.boxSize.y, s.boxSize.z) * 0.5f);
            box->setMargin(0);  // the exact box, as the engine tests it
            shape = box;
        } else if (s.kind == ShapeKind::Sphere) {
            shape = new btSphereShape(s.radius);
        } else {
            // Bullet's capsule height is the distance between the cap centres, so both radii come
            // off: 4.2 with radius 0.6 gives 3.
            float h = s.height - 2 * s.radius;
            shape = s.direction == 0 ? static_cast<btCollisionShape*>(new btCapsuleShapeX(s.radius, h))
                  : s.direction == 2 ? static_cast<btCollisionShape*>(new btCapsuleShapeZ(s.radius, h))
                                     : new btCapsuleShape(s.radius, h);
        }
        auto* o = new btCollisionObject();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion(d.rotation.x, d.rotation.y, d.rotation.z, d.rotation.w),
                                         btVector3(d.position.x, d.position.y, d.position.z)));
        o->setUserIndex(index);
        bullet.addCollisionObject(o);
        objects.push_back(o);
        shapes.push_back(shape);
    }

    // Engine ray: the index of the collider hit, or -1.
    int EngineRay(const Ray& r, float& distance) const {
        RaycastHit hit;
        // On a miss distance keeps the caller's value, so callers that read it set it first.
        if (!world.RayCast(r.origin, r.direction, kRayLength, hit)) return -1;
        distance = hit.distance;
        return int(reinterpret_cast<uintptr_t>(hit.userData));
    }

    // Bullet casts a segment, not a direction and length, and reports the hit as a fraction of it.
    // With a unit direction the segment is kRayLength long, so a fraction of 0.25 is a distance of
    // 25. On a miss distance is left alone.
    int BulletRay(const Ray& r, float& distance) {
        btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        Vector3 e = r.origin + r.direction * kRayLength;
        btVector3 to(e.x, e.y, e.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        bullet.rayTest(from, to, cb);
        if (!cb.hasHit()) return -1;
        distance = cb.m_closestHitFraction * kRayLength;
        return cb.m_collisionObject->getUserIndex();
    }
};

// The benchmarks' scene: sparse, most rays miss (the cost of a miss is the tree walk).
Scene& TheScene() {
    // Built on the first call and kept until the process ends. Compare makes that first call from
    // main, so construction falls outside the benchmarks' timing.
    static Scene* scene = new Scene(40);
    return *scene;
}

// A denser one for the comparison: most rays hit something.
Scene& DenseScene() {
    // The same 260 colliders in a cube of side 30 instead of 80, about 19 times as dense.
    static Scene* scene = new Scene(15);
    return *scene;
}

// ---- a double-precision reference, to tell which of two disagreeing answers is right

struct D3 {
    double x, y, z;
};
D3 ToD(Vector3 v) { return {v.x, v.y, v.z}; }
D3 Sub(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 Add(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 Mul(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Nearest entry distance along a unit ray into a sphere, or -1 (origins are outside everything).
double RefSphere(D3 c, double r, D3 o, D3 d) {
    // Solves |m + t*d|^2 = r^2 for t, which with a unit d is t^2 + 2bt + q = 0, and takes the
    // smaller root, the entry. A sphere of radius 2 centred 10 ahead gives b = -10, q = 96, disc =
    // 4 and t = 8. A negative root means the entry lies behind the origin.
    D3 m = Sub(o, c);
    double b = Dot(m, d), q = Dot(m, m) - r * r, disc = b * b - q;
    if (disc < 0) return -1;
    double t = -b - std::sqrt(disc);
    return t >= 0 ? t : -1;
}

double RefShape(const ColliderDef& def, Vector3 origin, Vector3 direction) {
    // The direction as RayCast normalises it: grazing hits are ill-conditioned enough that the last
    // bit of the direction moves them by 1e-4.
    direction = direction / direction.Magnitude();
    D3 o = ToD(origin), d = ToD(direction), c = ToD(def.position);
    // A direction normalised in float is unit only to float precision; RefSphere's equation leaves
    // out the d*d factor and so needs it unit in double.
    d = Mul(d, 1 / std::sqrt(Dot(d, d)));
    const ColliderShape& s = def.shape;
    const Quaternion q = def.rotation.Normalized();
    // The shape's local axes in world space, in the order that boxSize[i] and the capsule's
    // direction index them.
    D3 axis[3] = {ToD(q * Vector3::Right()), ToD(q * Vector3::Up()), ToD(q * Vector3::Forward())};
    if (s.kind == ShapeKind::Sphere) return RefSphere(c, s.radius, o, d);
    if (s.kind == ShapeKind::Box) {
        // Slab test: each axis narrows the range of t in which the ray is between two opposite
        // faces. A box of edge 2 centred 10 ahead gives 9 to 11 on that axis, so the entry is 9.
        // Starting t0 at 0 rejects boxes behind the origin, whose t1 is negative.
        double t0 = 0, t1 = 1e300;
        for (int i = 0; i < 3; ++i) {
            double lo = Dot(Sub(o, c), axis[i]), ld = Dot(d, axis[i]), h = s.boxSize[i] * 0.5;
            // A ray parallel to the faces would divide by zero. It misses if it runs outside the
            // slab; otherwise this axis sets no limit.
            if (std::fabs(ld) < 1e-300) {
                if (std::fabs(lo) > h) return -1;
                continue;
            }
            double a = (-h - lo) / ld, b = (h - lo) / ld;
            // A negative ld swaps which face is met first, hence the min and max.
            t0 = std::max(t0, std::min(a, b));
            t1 = std::min(t1, std::max(a, b));
        }
        return t0 <= t1 ? t0 : -1;
    }
    // Capsule: the nearest of the side (within the segment) and the two caps.
    D3 u = axis[s.direction];
    // half is the distance from the centre to each cap's centre: height 4.2 and radius 0.6 give
    // 1.5.
    double half = s.height * 0.5 - s.radius, r = s.radius, best = -1;
    auto keep = [&](double t) {
        if (t >= 0 && (best < 0 || t < best)) best = t;
    };
    // Whole spheres stand in for the half-sphere caps. Their inner halves lie within the capsule,
    // so from an outside origin they cannot yield a hit nearer than the true one.
    keep(RefSphere(Add(c, Mul(u, half)), r, o, d));
    keep(RefSphere(Sub(c, Mul(u, half)), r, o, d));
    D3 m = Sub(o, c);
    // Removing the part along the axis turns the side into a circle test in the perpendicular
    // plane. dp is no longer unit length, so the quadratic keeps its leading factor a.
    D3 mp = Sub(m, Mul(u, Dot(m, u))), dp = Sub(d, Mul(u, Dot(d, u)));
    double a = Dot(dp, dp), b = Dot(mp, dp), k = Dot(mp, mp) - r * r, disc = b * b - a * k;
    // a is zero when the ray runs along the axis; it can then enter only through a cap.
    if (a > 1e-300 && disc >= 0) {
        double t = (-b - std::sqrt(disc)) / a;
        // The quadratic describes an endless cylinder, so its entry counts only between the two
        // cap centres.
        if (std::fabs(Dot(m, u) + t * Dot(d, u)) <= half) keep(t);
    }
    return best;
}

// The reference's first hit within the ray length: collider index and distance.
int RefRay(const Scene& s, const Ray& r, double& distance) {
    int best = -1;
    for (size_t i = 0; i < s.defs.size(); ++i) {
        double t = RefShape(s.defs[i], r.origin, r.direction);
        // distance is read only once best is set, so the caller need not initialise it. On an
        // exact tie the lower index wins.
        if (t >= 0 && t <= kRayLength && (best < 0 || t < distance)) {
            best = int(i);
            distance = t;
        }
    }
    return best;
}

// ---- the comparison printed before the benchmarks

void Compare(Scene& s, const char* name) {
    std::printf("%s scene\n", name);
    int hits = 0, agree = 0, differentCollider = 0, differentDistance = 0, engineRight = 0, bulletRight = 0;
    float worst = 0;
    double engineWorst = 0, bulletWorst = 0;
    for (const Ray& r : s.rays) {
        float de = 0, db = 0;
        double dr = 0;
        int e = s.EngineRay(r, de), b = s.BulletRay(r, db), ref = RefRay(s, r, dr);
        // Rays that all three report as misses are left out, so hits counts rays for which at
        // least one of them found something.
        if (e < 0 && b < 0 && ref < 0) continue;
        ++hits;
        // Agreeing with the reference on a miss is also right, for instance when only Bullet
        // reports a hit.
        bool engineOk = e == ref && (e < 0 || std::fabs(de - dr) <= 1e-4);
        bool bulletOk = b == ref && (b < 0 || std::fabs(db - dr) <= 1e-4);
        engineRight += engineOk;
        bulletRight += bulletOk;
        // The worst error covers matching colliders only; a wrong collider lowers the count of
        // right answers instead.
        if (e == ref && e >= 0) engineWorst = std::max(engineWorst, std::fabs(de - dr));
        if (b == ref && b >= 0) bulletWorst = std::max(bulletWorst, std::fabs(db - dr));
        if (e != b) {
            ++differentCollider;
            continue;
        }
        float diff = std::fabs(de - db);
        worst = std::max(worst, diff);
        if (diff <= 1e-4f) ++agree;
        else ++differentDistance;
    }
    std::printf("  rays: %zu, hit by any: %d; engine and Bullet agree (same collider, distance within 1e-4) on %d\n",
                s.rays.size(), hits, agree);
    std::printf("  different collider: %d, same collider but distance off: %d (worst %.2e)\n", differentCollider,
                differentDistance, worst);
    std::printf("  against a double-precision reference (same collider, within 1e-4): engine %d of %d (worst %.2e), "
                "Bullet %d of %d (worst %.2e)\n",
                engineRight, hits, engineWorst, bulletRight, hits, bulletWorst);

    // Returns the mean nanoseconds per ray over 100 passes. The results are summed into sink so
    // that the compiler cannot drop the casts.
    auto time = [&](auto&& cast) {
        float sink = 0;
        const int rounds = 100;
        auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < rounds; ++k)
            for (const Ray& r : s.rays) {
                float d = 0;
                sink += float(cast(r, d)) + d;
            }
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(sink);
        return std::chrono::duration<double, std::nano>(t1 - t0).count() / (rounds * s.rays.size());
    };
    // The first pass only warms caches and lets buffers grow; the second is the one printed.
    for (int warm = 0; warm < 2; ++warm) {
        uint64_t a0 = Allocations();
        double engine = time([&](const Ray& r, float& d) { return s.EngineRay(r, d); });
        uint64_t a1 = Allocations();
        double bare = time([&](const Ray& r, float& d) { return s.BulletRay(r, d); });
        uint64_t a2 = Allocations();
        if (warm == 0) continue;
        // Queries per timing, 100 x 4096 = 409600; the 100 must match rounds in the lambda above.
        double n = 100.0 * s.rays.size();
        std::printf("  RayCast %.1f ns, btCollisionWorld::rayTest %.1f ns: %.2fx faster\n", engine, bare, bare / engine);
        std::printf("  allocations per query: engine %.3f, Bullet %.3f\n\n", double(a1 - a0) / n, double(a2 - a1) / n);
    }
}

// ---- benchmarks

void SetAllocationCounter(benchmark::State& state, uint64_t before) {
    // kAvgIterations divides the total by the iteration count. before has to be read after the
    // setup, or the setup's allocations would be charged to the calls.
    state.counters["allocs/call"] =
        benchmark::Counter(double(Allocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_EngineRayCast(benchmark::State& state) {
    Scene& s = TheScene();
    size_t i = 0;
    int hits = 0;
    uint64_t before = Allocations();
    for (auto _ : state) {
        float d;
        hits += s.EngineRay(s.rays[i++ & (kRayCount - 1)], d) >= 0;
    }
    SetAllocationCounter(state, before);
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_EngineRayCast);

// Walks the same rays in the same order as BM_EngineRayCast, so the two results compare directly.
void BM_BulletRayTest(benchmark::State& state) {
    Scene& s = TheScene();
    size_t i = 0;
    int hits = 0;
    uint64_t before = Allocations();
    for (auto _ : state) {
        float d;
        hits += s.BulletRay(s.rays[i++ & (kRayCount - 1)], d) >= 0;
    }
    SetAllocationCounter(state, before);
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BulletRayTest);

void BM_EngineOverlapSphere(benchmark::State& state) {
    Scene& s = TheScene();
    std::array<ColliderId, 64> results;
    size_t i = 0;
    int found = 0;
    uint64_t before = Allocations();
    for (auto _ : state) found += s.world.OverlapSphere(s.rays[i++ & (kRayCount - 1)].origin, 3.0f, results);
    // Read before the next counter is added, because inserting into the counters map allocates.
    SetAllocationCounter(state, before);
    state.counters["found/call"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EngineOverlapSphere);

// A character walking in circles on a floor among crates and pillars.
struct MoveScene {
    PhysicsWorld world;
    ColliderId character;
    MoveScene() {
        ColliderDef floor;
        floor.shape.boxSize = {60, 1, 60};
        // Puts the top of the floor at y = 0.
        floor.position = {0, -0.5f, 0};
        world.CreateCollider(floor);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-25, 25), size(0.3f, 2), angle(0, 360);
        for (int i = 0; i < 200; ++i) {
            ColliderDef d;
            d.shape.boxSize = {size(rng), size(rng), size(rng)};
            // Half its own height up, each box stands on the floor: a height of 1.2 puts the
            // centre at 0.6. Turning only about y keeps its base flat.
            d.position = {pos(rng), d.shape.boxSize.y * 0.5f, pos(rng)};
            d.rotation = Quaternion::Euler(0, angle(rng), 0);
            world.CreateCollider(d);
        }
        ColliderDef c;
        c.shape.kind = ShapeKind::CharacterCapsule;
        c.shape.center = {0, 1, 0};
        c.position = {0, 0.05f, 0};
        character = world.CreateCollider(c);
    }
};

void BM_CharacterMove(benchmark::State& state) {
    MoveScene scene;
    float t = 0;
    auto move = [&] {
        t += 1.0f / 60;
        // After 20 simulated seconds, about 1200 moves, the walk starts over, so drift from
        // bumping into boxes does not build up with the iteration count.
        if (t > 20) {
            t = 0;
            scene.world.SetPose(scene.character, {0, 0.05f, 0}, {});
        }
        // The small downward speed on the ground keeps pressing the character to the floor, so
        // that Move can go on reporting Below; in the air it falls at a constant 5.
        Vector3 v{std::cos(t) * 4, scene.world.IsGrounded(scene.character) ? -1.0f : -5.0f, std::sin(t * 1.3f) * 4};
        return scene.world.Move(scene.character, v / 60.0f, 1.0f / 60);
    };
    // 2000 moves are about 33 simulated seconds, enough to include one restart.
    for (int i = 0; i < 2000; ++i) move();  // warm
    uint64_t before = Allocations();
    int grounded = 0;
    for (auto _ : state) grounded += HasFlag(move(), CollisionFlags::Below);
    SetAllocationCounter(state, before);
    state.counters["grounded"] = benchmark::Counter(double(grounded), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CharacterMove);

// Step with 20 crates resting on a floor, 10 triggers and 4 characters, after warming.
void BM_StepWithBodiesAndTriggers(benchmark::State& state) {
    // Supplies the floor, the 200 fixed boxes and one character.
    MoveScene scene;
    std::vector<ColliderId> crates;
    for (int i = 0; i < 20; ++i) {
        ColliderDef d;
        // A grid of five by four, 3 apart: i = 7 lands at x = 0, z = -3.
        d.position = {float(i % 5) * 3 - 6, 0.6f, float(i / 5) * 3 - 6};
        ColliderId c = scene.world.CreateCollider(d);
        scene.world.AddRigidBody(c, {});
        crates.push_back(c);
    }
    for (int i = 0; i < 10; ++i) {
        ColliderDef d;
        d.isTrigger = true;
        d.shape.boxSize = {4, 3, 4};
        // Boxes 4 wide set 4 apart form an unbroken strip from x = -22 to 18, reaching from the
        // floor to y = 3. The crates of the z = 0 row and the character start inside it, so the
        // steps have overlaps to handle.
        d.position = {float(i) * 4 - 20, 1.5f, 0};
        scene.world.CreateCollider(d);
    }
    // One simulated second for the crates to settle before counting starts.
    for (int i = 0; i < 60; ++i) scene.world.Step(1.0f / 60);
    uint64_t before = Allocations();
    for (auto _ : state) scene.world.Step(1.0f / 60);
    SetAllocationCounter(state, before);
}
BENCHMARK(BM_StepWithBodiesAndTriggers);

}  // namespace

int main(int argc, char** argv) {
    // Comes first because the scenes are built inside the Compare calls below, and counting should
    // be in place by then.
    BenchAllocations::Install();
    Compare(TheScene(), "sparse (cube of side 80)");
    Compare(DenseScene(), "dense (cube of side 30)");
    benchmark::Initialize(&argc, argv);
    // The comparison is already printed when an unknown argument ends the run here.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
