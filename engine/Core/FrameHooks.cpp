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
}  // namespace

int FrameHooks::Add(FramePhase phase, Hook fn) {
    Hooks().push_back({nextId, phase, std::move(fn)});
    return nextId++;
}

void FrameHooks::Remove(int id) {
    std::erase_if(Hooks(), [id](const Entry& e) { return e.id == id; });
}

void FrameHooks::Run(FramePhase phase, float dt) {
    // Index loop: a hook may add another (it runs from the next call on).
    auto& hooks = Hooks();
    size_t n = hooks.size();
    for (size_t i = 0; i < n && i < hooks.size(); ++i)
        if (hooks[i].phase == phase) {
            auto fn = hooks[i].fn;  // copy: the hook may remove itself
            fn(dt);
        }
}

void FrameHooks::Clear() { Hooks().clear(); }

}  // namespace Engine
