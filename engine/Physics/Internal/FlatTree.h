#pragma once
// A flat bounding-volume tree over the colliders' tight bounds, for the query hot path. Built by
// surface-area splits into an array of binary nodes, collapsed into four-wide nodes for rays,
// refitted in place when colliders move and rebuilt when colliders come and go. Internal to
// engine/Physics.
//
// Rejected: walking Bullet's btDbvt directly. Its leaves are fattened for incremental updates, its
// nodes are scattered on the heap and tested one at a time; a ray costs about half here. Bullet's
// tree stays the truth for the movers' sweeps and contacts, which need it fresh during a move.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Physics/PhysicsTypes.h"

namespace Engine::PhysicsInternal {

class FlatTree {
public:
    // Rebuilds over items (slot numbers) with their bounds, indexed by slot. Allocates only when
    // the item count exceeds every earlier one.
    void Build(std::span<const uint32_t> items, std::span<const Aabb> boundsBySlot);
    // Recomputes every node's bounds from boundsBySlot, keeping the shape of the tree.
    void Refit(std::span<const Aabb> boundsBySlot);
    bool Empty() const { return nodes.empty(); }
    size_t WideNodeCount() const { return wide.size(); }

    // Calls fn(slot, maxT) for items whose bounds the ray (unit direction) enters before maxT,
    // nearest nodes first; fn may shrink maxT.
    template <class Fn> void Ray(Vector3 origin, Vector3 direction, float& maxT, Fn&& fn) const;
    // Calls fn(slot) for items whose bounds overlap box.
    template <class Fn> void Overlap(const Aabb& box, Fn&& fn) const;

private:
    typedef float Float4 __attribute__((vector_size(16)));
    typedef int32_t Int4 __attribute__((vector_size(16)));
    static Float4 Min4(Float4 a, Float4 b) { return a < b ? a : b; }
    static Float4 Max4(Float4 a, Float4 b) { return a > b ? a : b; }

    // Four children's bounds side by side, so one ray test covers all of them. Rejected: SSE
    // intrinsics; the compiler's vector types build for the phones' NEON as well.
    struct WideNode {
        Float4 minX, minY, minZ, maxX, maxY, maxZ;
        Int4 valid;          // all bits set for a lane that holds a child
        int32_t child[4];    // >= 0: a wide node; < 0: ~index into leaves
        uint32_t source[4];  // the binary node whose bounds the lane copies
    };
    struct Leaf {
        uint32_t first, count;
    };
    int32_t Collapse(uint32_t binary);
    void SyncWide();

    struct Node {
        float min[3];
        uint32_t first;  // leaf: first index into items; inner: index of the left child (right is +1)
        float max[3];
        uint32_t count;  // leaf: number of items; 0 for an inner node
    };
    uint32_t Split(uint32_t first, uint32_t count, std::span<const Aabb> boundsBySlot, bool surfaceArea);
    static constexpr uint32_t kSahDepth = 24;
    static constexpr int kStackSize = 64;       // binary walks: depth + 1 at most
    static constexpr int kWideStackSize = 192;  // wide walks: three more per level at most

    std::vector<Node> nodes;  // the binary tree, refitted; the wide one copies its bounds
    std::vector<WideNode> wide;
    std::vector<Leaf> leaves;
    std::vector<uint32_t> items;
    std::vector<float> keys;  // build scratch
};

template <class Fn> void FlatTree::Ray(Vector3 origin, Vector3 direction, float& maxT, Fn&& fn) const {
    if (wide.empty()) return;
    auto splat = [](float v) { return Float4{v, v, v, v}; };
    auto inverse = [](float d) { return d != 0 ? 1.0f / d : 1e30f; };
    const Float4 ox = splat(origin.x), oy = splat(origin.y), oz = splat(origin.z);
    const Float4 ix = splat(inverse(direction.x)), iy = splat(inverse(direction.y)), iz = splat(inverse(direction.z));
    const Float4 zero = splat(0);
    struct Entry {
        int32_t ref;  // >= 0: a wide node; < 0: ~leaf
        float t;
    } stack[kWideStackSize];
    int top = 0;
    stack[top++] = {0, 0};
    while (top > 0) {
        Entry e = stack[--top];
        if (e.t > maxT) continue;
        if (e.ref < 0) {
            const Leaf& leaf = leaves[~e.ref];
            for (uint32_t i = 0; i < leaf.count; ++i) fn(items[leaf.first + i], maxT);
            continue;
        }
        const WideNode& n = wide[e.ref];
        // Four slab tests at once, lane per child.
        Float4 ax = (n.minX - ox) * ix, bx = (n.maxX - ox) * ix;
        Float4 ay = (n.minY - oy) * iy, by = (n.maxY - oy) * iy;
        Float4 az = (n.minZ - oz) * iz, bz = (n.maxZ - oz) * iz;
        Float4 t0 = Max4(Max4(Min4(ax, bx), Min4(ay, by)), Max4(Min4(az, bz), zero));
        Float4 t1 = Min4(Min4(Max4(ax, bx), Max4(ay, by)), Min4(Max4(az, bz), splat(maxT)));
        Int4 hit = (t0 <= t1) & n.valid;
        // Push the hit children farthest first, so the nearest is walked next.
        Entry found[4];
        int count = 0;
        for (int lane = 0; lane < 4; ++lane) {
            if (!hit[lane]) continue;
            Entry c{n.child[lane], t0[lane]};
            int k = count++;
            while (k > 0 && found[k - 1].t < c.t) {
                found[k] = found[k - 1];
                --k;
            }
            found[k] = c;
        }
        for (int k = 0; k < count; ++k) stack[top++] = found[k];
    }
}

template <class Fn> void FlatTree::Overlap(const Aabb& box, Fn&& fn) const {
    if (nodes.empty()) return;
    uint32_t stack[kStackSize];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = nodes[stack[--top]];
        if (n.min[0] > box.max.x || n.max[0] < box.min.x || n.min[1] > box.max.y || n.max[1] < box.min.y ||
            n.min[2] > box.max.z || n.max[2] < box.min.z)
            continue;
        if (n.count > 0) {
            for (uint32_t i = 0; i < n.count; ++i) fn(items[n.first + i]);
            continue;
        }
        stack[top++] = n.first;
        stack[top++] = n.first + 1;
    }
}

}  // namespace Engine::PhysicsInternal
