#include "engine/Core/FrameHooks.h"

#include <vector>

namespace Engine {

namespace {
struct Entry {
    int id;
    FramePhase phase;
    FrameHooks::Hook fn;
};
std::vector<Entry>& Hooks() {
    static std::vector<Entry> hooks;
    return hooks;
}
int nextId = 1;
int running = 0;  // Run depth: removal during a run only marks the entry
}  // namespace

int FrameHooks::Add(FramePhase phase, Hook fn) {
    Hooks().push_back({nextId, phase, std::move(fn)});
    return nextId++;
}

void FrameHooks::Remove(int id) {
    for (Entry& e : Hooks())
        if (e.id == id) e.fn = nullptr;
    if (running == 0) std::erase_if(Hooks(), [](const Entry& e) { return !e.fn; });
}

void FrameHooks::Run(FramePhase phase, float dt) {
    // Index loop: a hook may add another (it runs from the next call on).
    auto& hooks = Hooks();
    size_t n = hooks.size();
    ++running;
    for (size_t i = 0; i < n; ++i)
        if (hooks[i].phase == phase && hooks[i].fn) {
            auto fn = hooks[i].fn;  // copy: the hook may remove itself
            fn(dt);
        }
    if (--running == 0) std::erase_if(hooks, [](const Entry& e) { return !e.fn; });
}

void FrameHooks::Clear() {
    if (running == 0) Hooks().clear();
    else for (Entry& e : Hooks()) e.fn = nullptr;
}

}  // namespace Engine
