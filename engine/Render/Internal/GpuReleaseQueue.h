#pragma once
// Hand-off of GPU copies whose CPU owner (a Mesh or Texture) is gone. Owners may die anywhere,
// also while no GL context is current, so they only queue their handle; the graphics device that
// made the copy deletes it at its next frame.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

// The GPU copy of a mesh or texture: which device made it and which slot of its pool holds it.
// An unset handle (device 0) means "never uploaded".
struct GpuHandle {
    uint32_t device = 0;
    uint32_t slot = 0;
    // Advanced by the device each time the slot is reused; a stale handle does not match.
    uint32_t generation = 0;

    bool IsSet() const { return device != 0; }
};

class GpuReleaseQueue {
public:
    // Queues the copy for deletion by its device; an unset handle is ignored.
    static void Push(const GpuHandle& handle);
    // Appends the queued handles of `device` to out and drops those of every other device: only
    // one device lives at a time, so they belong to devices already destroyed (which freed them).
    static void Drain(uint32_t device, std::vector<GpuHandle>& out);
    // Number of queued handles (tests).
    static size_t Size();
};

}  // namespace Engine
