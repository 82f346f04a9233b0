#include "engine/Render/Internal/GpuReleaseQueue.h"

namespace Engine {

namespace {
std::vector<GpuHandle>& Queue() {
    // Never destroyed: meshes held in other statics may be released during exit, in any order.
    static auto* queue = new std::vector<GpuHandle>();
    return *queue;
}
}  // namespace

void GpuReleaseQueue::Push(const GpuHandle& handle) {
    if (handle.IsSet()) Queue().push_back(handle);
}

void GpuReleaseQueue::Drain(uint32_t device, std::vector<GpuHandle>& out) {
    for (const GpuHandle& h : Queue())
        if (h.device == device) out.push_back(h);
    Queue().clear();
}

size_t GpuReleaseQueue::Size() { return Queue().size(); }

}  // namespace Engine
