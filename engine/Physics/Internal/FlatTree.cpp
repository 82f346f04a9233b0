#include "engine/Physics/Internal/FlatTree.h"

#include <algorithm>

namespace Engine::PhysicsInternal {
namespace {

constexpr uint32_t kLeafSize = 2;

// Grows with room to spare: colliders switched on in play (a gate, a path point) add a few items
// to what the level build made, and a buffer sized to the exact count would allocate again then.
template <class T> void Reserve(std::vector<T>& v, size_t n) {
    if (v.capacity() < n) v.reserve(std::max(n + n / 2 + 16, 2 * v.capacity()));
}

}  // namespace

void FlatTree::Build(std::span<const uint32_t> newItems, std::span<const Aabb> boundsBySlot) {
    Reserve(items, newItems.size());
    items.assign(newItems.begin(), newItems.end());
    nodes.clear();
    wide.clear();
    leaves.clear();
    if (items.empty()) return;
    // Median splits of n items make at most 2n - 1 nodes; reserving keeps child indices stable.
    Reserve(nodes, 2 * items.size());
    nodes.push_back({});
    struct Task {
        uint32_t node, first, count, depth;
    } tasks[kStackSize];
    int top = 0;
    tasks[top++] = {0, 0, uint32_t(items.size()), 0};
    while (top > 0) {
        Task t = tasks[--top];
        if (t.count <= kLeafSize) {
            nodes[t.node].first = t.first;
            nodes[t.node].count = t.count;
            continue;
        }
        // Past kSahDepth only median splits, so no tree is deeper than kSahDepth + log2(n) and the
        // walks' fixed stacks suffice.
        uint32_t half = Split(t.first, t.count, boundsBySlot, t.depth < kSahDepth);
        uint32_t left = uint32_t(nodes.size());
        nodes.push_back({});
        nodes.push_back({});
        nodes[t.node].first = left;
        nodes[t.node].count = 0;
        tasks[top++] = {left, t.first, half, t.depth + 1};
        tasks[top++] = {left + 1, t.first + half, t.count - half, t.depth + 1};
    }
    Reserve(wide, nodes.size());
    Reserve(leaves, nodes.size());
    if (nodes[0].count > 0) {
        // A lone leaf still needs a wide root above it.
        wide.push_back(WideNode{});
        WideNode& root = wide[0];
        for (int lane = 0; lane < 4; ++lane) root.source[lane] = 0;
        root.child[0] = ~int32_t(leaves.size());
        leaves.push_back({nodes[0].first, nodes[0].count});
        root.valid = Int4{-1, 0, 0, 0};
    } else {
        Collapse(0);
    }
    Refit(boundsBySlot);
}

// Makes a wide node of the binary node's children and grandchildren (splitting the largest inner
// child while lanes are free), then recurses into what remains inner.
int32_t FlatTree::Collapse(uint32_t binary) {
    uint32_t lanes[4] = {nodes[binary].first, nodes[binary].first + 1, 0, 0};
    int count = 2;
    while (count < 4) {
        int pick = -1;
        for (int i = 0; i < count; ++i)
            if (nodes[lanes[i]].count == 0) {
                pick = i;
                break;
            }
        if (pick < 0) break;
        uint32_t inner = lanes[pick];
        lanes[pick] = nodes[inner].first;
        lanes[count++] = nodes[inner].first + 1;
    }
    int32_t index = int32_t(wide.size());
    wide.push_back(WideNode{});
    int32_t children[4] = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        const Node& c = nodes[lanes[i]];
        if (c.count > 0) {
            children[i] = ~int32_t(leaves.size());
            leaves.push_back({c.first, c.count});
        } else {
            children[i] = Collapse(lanes[i]);
        }
    }
    WideNode& w = wide[index];
    for (int i = 0; i < 4; ++i) {
        w.child[i] = children[i];
        w.source[i] = i < count ? lanes[i] : lanes[0];
        w.valid[i] = i < count ? -1 : 0;
    }
    return index;
}

void FlatTree::SyncWide() {
    for (WideNode& w : wide)
        for (int i = 0; i < 4; ++i) {
            const Node& n = nodes[w.source[i]];
            w.minX[i] = n.min[0];
            w.minY[i] = n.min[1];
            w.minZ[i] = n.min[2];
            w.maxX[i] = n.max[0];
            w.maxY[i] = n.max[1];
            w.maxZ[i] = n.max[2];
        }
}

// Orders items[first, first + count) into two groups and returns the size of the first: the
// binned surface-area split along the widest axis of the centres, or the median when the bins
// cannot separate them. Rejected: the median alone, which walks a third more nodes per ray.
uint32_t FlatTree::Split(uint32_t first, uint32_t count, std::span<const Aabb> boundsBySlot, bool surfaceArea) {
    Vector3 lo{kInfinity, kInfinity, kInfinity}, hi = -lo;
    for (uint32_t i = first; i < first + count; ++i) {
        const Aabb& b = boundsBySlot[items[i]];
        Vector3 c = (b.min + b.max) * 0.5f;
        lo = Vector3::Min(lo, c);
        hi = Vector3::Max(hi, c);
    }
    Vector3 extent = hi - lo;
    int axis = extent.x > extent.y ? (extent.x > extent.z ? 0 : 2) : (extent.y > extent.z ? 1 : 2);
    auto centre = [&](uint32_t item) { return (boundsBySlot[item].min[axis] + boundsBySlot[item].max[axis]) * 0.5f; };
    auto begin = items.begin() + first;

    constexpr int kBins = 12;
    if (surfaceArea && extent[axis] > 1e-6f) {
        struct Bin {
            Aabb box{{kInfinity, kInfinity, kInfinity}, {-kInfinity, -kInfinity, -kInfinity}};
            uint32_t count = 0;
        } bins[kBins];
        float scale = kBins / extent[axis];
        auto binOf = [&](uint32_t item) { return std::min(kBins - 1, int((centre(item) - lo[axis]) * scale)); };
        for (uint32_t i = first; i < first + count; ++i) {
            Bin& bin = bins[binOf(items[i])];
            const Aabb& b = boundsBySlot[items[i]];
            bin.box.min = Vector3::Min(bin.box.min, b.min);
            bin.box.max = Vector3::Max(bin.box.max, b.max);
            ++bin.count;
        }
        auto area = [](const Aabb& b) {
            Vector3 e = b.max - b.min;
            return e.x * e.y + e.y * e.z + e.z * e.x;
        };
        // Cost of splitting after bin k: items times area on each side.
        float rightCost[kBins];
        Aabb acc = bins[kBins - 1].box;
        uint32_t n = bins[kBins - 1].count;
        for (int k = kBins - 2; k >= 0; --k) {
            rightCost[k] = n > 0 ? n * area(acc) : 0;
            acc.min = Vector3::Min(acc.min, bins[k].box.min);
            acc.max = Vector3::Max(acc.max, bins[k].box.max);
            n += bins[k].count;
        }
        float best = kInfinity;
        int bestBin = -1;
        acc = bins[0].box;
        n = bins[0].count;
        for (int k = 0; k < kBins - 1; ++k) {
            if (k > 0) {
                acc.min = Vector3::Min(acc.min, bins[k].box.min);
                acc.max = Vector3::Max(acc.max, bins[k].box.max);
                n += bins[k].count;
            }
            float cost = (n > 0 ? n * area(acc) : 0) + rightCost[k];
            if (n > 0 && n < count && cost < best) {
                best = cost;
                bestBin = k;
            }
        }
        if (bestBin >= 0) {
            auto mid = std::partition(begin, begin + count, [&](uint32_t item) { return binOf(item) <= bestBin; });
            return uint32_t(mid - begin);
        }
    }
    uint32_t half = count / 2;
    std::nth_element(begin, begin + half, begin + count,
                     [&](uint32_t a, uint32_t b) { return centre(a) < centre(b); });
    return half;
}

void FlatTree::Refit(std::span<const Aabb> boundsBySlot) {
    // Children always sit after their parent, so one backward pass sees them first.
    for (size_t k = nodes.size(); k-- > 0;) {
        Node& n = nodes[k];
        Aabb box{{kInfinity, kInfinity, kInfinity}, {-kInfinity, -kInfinity, -kInfinity}};
        if (n.count > 0) {
            for (uint32_t i = 0; i < n.count; ++i) {
                const Aabb& b = boundsBySlot[items[n.first + i]];
                box.min = Vector3::Min(box.min, b.min);
                box.max = Vector3::Max(box.max, b.max);
            }
        } else {
            for (uint32_t c = n.first; c < n.first + 2; ++c) {
                box.min = Vector3::Min(box.min, {nodes[c].min[0], nodes[c].min[1], nodes[c].min[2]});
                box.max = Vector3::Max(box.max, {nodes[c].max[0], nodes[c].max[1], nodes[c].max[2]});
            }
        }
        for (int i = 0; i < 3; ++i) {
            n.min[i] = box.min[i];
            n.max[i] = box.max[i];
        }
    }
    SyncWide();
}

}  // namespace Engine::PhysicsInternal
